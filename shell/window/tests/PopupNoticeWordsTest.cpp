/*
 * Checks the wording of the pop-up notice: a count of 1 gives a singular phrase without a numeral,
 * while 2 and 499 print the number before a plural.
 */
#include <gtest/gtest.h>

#include "shell/window/PopupNoticeWords.hpp"

namespace velmora::window {
namespace {

TEST(PopupNoticeWords, SaysHowManyPopUpsWereBlocked) {
  const std::pair<int, const char*> cases[] = {
      {1, "Blocked a pop-up from this page"},
      {2, "Blocked 2 pop-ups from this page"},
      {499, "Blocked 499 pop-ups from this page"},
  };
  for (const auto& [count, expected] : cases) EXPECT_EQ(popupNoticeText(count), expected) << count;
}

}  // namespace
}  // namespace velmora::window
