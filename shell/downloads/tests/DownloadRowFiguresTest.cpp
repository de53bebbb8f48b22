/*
 * Checks the status text and the bar figures of a download row, which are computed from a
 * DownloadItem alone, without widgets or files. The bar is tested as a chain: barFraction turns
 * the byte counts into a fraction, and barPercent turns that fraction into the whole percentage.
 */
#include <gtest/gtest.h>

#include "shell/downloads/DownloadRowFigures.hpp"

namespace velmora::downloads {
namespace {

// The id, name, path and host are fixed, so a difference between two results can come only from
// the state and the two counts.
DownloadItem item(DownloadState state, std::uint64_t received, std::optional<std::uint64_t> expected) {
  return {1, "report.pdf", "/tmp/report.pdf", "example.org", state, received, expected};
}

TEST(DownloadRowFiguresTest, StatusLinesByState) {
  EXPECT_EQ(statusLine(item(DownloadState::running, 1'500'000, 3'000'000)), "1.5 MB of 3 MB");
  EXPECT_EQ(statusLine(item(DownloadState::running, 1'500'000, std::nullopt)), "1.5 MB");
  EXPECT_EQ(statusLine(item(DownloadState::finished, 3'000'000, 3'000'000)), "3 MB · example.org");
  EXPECT_EQ(statusLine(item(DownloadState::stopped, 10, 20)), "Stopped · example.org");
  EXPECT_EQ(statusLine(item(DownloadState::failed, 10, 20)), "Failed · example.org");
  EXPECT_EQ(statusLine(item(DownloadState::missing, 10, 20)), "Moved or deleted · example.org");
}

TEST(DownloadRowFiguresTest, FractionsAndSpokenPercent) {
  const struct {
    std::uint64_t received;
    std::optional<std::uint64_t> expected;
    std::optional<double> fraction;
    std::optional<int> percent;
  } cases[] = {
      {50, 200, 0.25, 25},
      {999, 1000, 0.999, 99},  // never rounds up to 100
      {300, 200, 1.0, 100},    // more than expected: a full bar
      {5, 0, std::nullopt, std::nullopt},
      {5, std::nullopt, std::nullopt, std::nullopt},
      {0, 10, 0.0, 0},
  };
  for (const auto& c : cases) {
    const auto fraction = barFraction(item(DownloadState::running, c.received, c.expected));
    // Exact comparison of doubles works here because 999 / 1000 rounds to the same double as the
    // literal 0.999.
    EXPECT_EQ(fraction, c.fraction) << c.received;
    // The percentage is cut, not rounded: 0.999 gives 99.9 and then 99. An expected size of 0
    // gives no fraction, and so no percentage.
    EXPECT_EQ(barPercent(fraction), c.percent) << c.received;
  }
}

}  // namespace
}  // namespace velmora::downloads
