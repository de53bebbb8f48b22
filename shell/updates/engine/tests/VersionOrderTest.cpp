#include <gtest/gtest.h>

#include "shell/updates/engine/UpdateSchedule.hpp"
#include "shell/updates/engine/VersionOrder.hpp"

namespace velmora::updates {
namespace {

TEST(VersionOrderTest, BuildVersions) {
  const std::pair<const char*, bool> cases[] = {
      {"0", true},           {"0.2.0", true}, {"10.0.123456789", true},
      {"1.2.3.4.5.6", true}, {"", false},     {".1", false},
      {"1.", false},         {"1..2", false}, {"01.2", false},
      {"1.2a", false},       {"-1", false},   {"1.2.3.4.5.6.7", false},
      {"1234567890", false}, {"..", false},   {"1/2", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(isBuildVersion(text), valid) << text;
}

TEST(VersionOrderTest, ComparesNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    std::strong_ordering order;
  };
  const Case cases[] = {
      {"0.10.0", "0.9.9", std::strong_ordering::greater}, {"1.2", "1.2.0", std::strong_ordering::equal},
      {"1.2.0.1", "1.2", std::strong_ordering::greater},  {"2", "10", std::strong_ordering::less},
      {"0.3.0", "0.3.0", std::strong_ordering::equal},
  };
  for (const Case& c : cases) EXPECT_EQ(compareBuildVersions(c.a, c.b), c.order) << c.a << " " << c.b;
}

TEST(UpdateScheduleTest, NextCheck) {
  using namespace std::chrono;
  const StorageDate now{milliseconds(1'700'000'000'000)};
  struct Case {
    std::optional<StorageDate> last;
    milliseconds earliest;
    milliseconds delay;
  };
  const Case cases[] = {
      {std::nullopt, minutes(2), minutes(2)},        // never checked: a short while after launch
      {now - hours(30), minutes(2), minutes(2)},     // overdue: as soon as allowed
      {now - hours(20), minutes(2), hours(4)},       // a day after the last check
      {now - hours(20), hours(5), hours(5)},         // never sooner than allowed
      {now + hours(3), milliseconds(0), hours(24)},  // a last check "in the future" counts as now
      {now - hours(24), milliseconds(0), milliseconds(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(nextCheckDelay(now, c.last, c.earliest), c.delay);
}

}  // namespace
}  // namespace velmora::updates
