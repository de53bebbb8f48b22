/*
 * Checks that the prompt keeps its card size and lines up with the left edge of the address field
 * in use, 8 below its bottom: 52 + 32 + 8 = 92 for the sidebar field, 8 + 28 + 8 = 44 for the top
 * bar's.
 */
#include <gtest/gtest.h>

#include "shell/window/PromptPlacement.hpp"

namespace velmora::window {
namespace {

TEST(PromptPlacement, ThePromptHangsUnderTheVisibleAddressField) {
  const kit::Rect sidebarField{12, 52, 240, 32};
  const kit::Rect topBarField{480, 8, 480, 28};
  const kit::Size card{320, 153};
  struct Case {
    SidebarState sidebar;
    kit::Rect frame;
  };
  const Case cases[] = {
      {SidebarState::shown, {12, 92, 320, 153}},
      {SidebarState::hidden, {480, 44, 320, 153}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(promptFrame(each.sidebar, sidebarField, topBarField, card), each.frame)
        << (each.sidebar == SidebarState::hidden ? "hidden" : "shown");
  }
}

}  // namespace
}  // namespace velmora::window
