#include <gtest/gtest.h>

#include "shell/pages/DroppedLoadReopening.hpp"

namespace velmora::pages {
namespace {

using std::chrono::milliseconds;

TEST(DroppedLoadReopeningTest, TheFirstReopeningIsAtOnceAndTheLaterOnesWaitLongerEachTime) {
  const std::pair<int, milliseconds> cases[] = {
      {0, milliseconds(0)},   {1, milliseconds(200)},  {2, milliseconds(400)},
      {3, milliseconds(800)}, {4, milliseconds(1600)}, {9, milliseconds(3200)},
  };
  for (const auto& [reopened, pause] : cases) EXPECT_EQ(reopeningPause(reopened), pause) << reopened;
  // Every pause before the load finally fails adds up to a few seconds, not more.
  milliseconds total{0};
  for (int n = 0; n < droppedSecureLoadReopenings; ++n) total += reopeningPause(n);
  EXPECT_EQ(total, milliseconds(3000));
}

}  // namespace
}  // namespace velmora::pages
