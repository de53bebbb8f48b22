#include <gtest/gtest.h>

#include "shell/updates/engine/DownloadPace.hpp"

namespace velmora::updates {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// The time a download may take grows with the length the feed signs, at the least average pace
// after the allowance, and stops at the longest: a server that keeps each window's least pace
// (60 KB every 59 s) would need about five hours for the real archive and twelve days for the
// largest length a feed may claim.
TEST(DownloadPaceTest, TheWholeDownloadIsBoundByItsLength) {
  const LeastPace defaults;
  struct Case {
    const char* name;
    std::uint64_t length;
    LeastPace pace;
    milliseconds allowed;
  };
  const Case cases[] = {
      {"nothing to fetch", 0, defaults, minutes(10)},
      {"one byte", 1, defaults, minutes(10) + seconds(1)},
      {"the real archive, 18.5 MB", 18'500'000, defaults, minutes(10) + seconds(2259)},
      {"the largest a feed may claim", 1ULL << 30, defaults, hours(4)},
      {"more than any clock holds", ~0ULL, defaults, hours(4)},
      {"no average pace", 1000, LeastPace{.averageBytesPerSecond = 0}, hours(4)},
      {"an allowance beyond the longest", 10, LeastPace{.allowance = hours(5)}, hours(4)},
      {"a small test pace", 10240,
       LeastPace{.averageBytesPerSecond = 4000, .allowance = milliseconds(500), .longest = hours(1)},
       milliseconds(3500)},
  };
  for (const Case& c : cases) EXPECT_EQ(longestDownload(c.length, c.pace), c.allowed) << c.name;
  // What keeping each window's least pace just barely takes for the real archive.
  const auto trickled = minutes(1) * (18'500'000 / (60 * 1024) + 1);
  EXPECT_GT(trickled, 5 * longestDownload(18'500'000, defaults));
}

}  // namespace
}  // namespace velmora::updates
