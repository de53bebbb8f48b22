#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {
namespace {

TEST(WindowGeometryTest, SidebarAndPageAreaFollowTheLayoutState) {
  struct Case {
    SidebarState sidebar;
    FindBarState find;
    double leading;
    double top;
  };
  const Case cases[] = {
      {SidebarState::shown, FindBarState::absent, 0, 0},
      {SidebarState::hidden, FindBarState::absent, -264, 44},
      {SidebarState::shown, FindBarState::shown, 0, 44},
      {SidebarState::hidden, FindBarState::shown, -264, 88},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sidebarLeading(c.sidebar), c.leading);
    EXPECT_EQ(pageAreaTop(c.sidebar, c.find), c.top);
  }
}

TEST(WindowGeometryTest, SavedFramesAreFittedToTheScreens) {
  const std::vector<Screen> screens{{{0, 0, 1440, 900}, {0, 25, 1440, 875}},
                                    {{1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}}};
  struct Case {
    kit::Rect saved;
    std::optional<std::size_t> main;
    kit::Rect fitted;
  };
  const Case cases[] = {
      // Inside the first screen: kept.
      {{100, 100, 800, 600}, 0, {100, 100, 800, 600}},
      // Partly on the second screen: moved onto it.
      {{3000, 500, 800, 600}, 0, {2560, 480, 800, 600}},
      // On no screen: centred on the main screen's visible frame, its size capped.
      {{-5000, -5000, 3000, 2000}, 0, {0, 25, 1440, 875}},
      {{-5000, -5000, 800, 500}, 1, {2000, 290, 800, 500}},
      // Without a main screen the first one serves.
      {{9000, 9000, 400, 300}, std::nullopt, {520, 313, 400, 300}},
  };
  for (const auto& c : cases) EXPECT_EQ(fitFrame(c.saved, screens, c.main), c.fitted);
  EXPECT_EQ(fitFrame({5, 6, 7, 8}, {}, std::nullopt), (kit::Rect{5, 6, 7, 8}));
}

TEST(WindowGeometryTest, LinksOpenInThePreferredWindow) {
  const std::array<bool, 3> none{false, false, false};
  const std::array<bool, 3> second{false, true, true};
  EXPECT_EQ(preferredWindow(2, none), 2u);
  EXPECT_EQ(preferredWindow(std::nullopt, second), 1u);
  EXPECT_EQ(preferredWindow(std::nullopt, none), 0u);
  EXPECT_EQ(preferredWindow(7, second), 1u);  // the front window is not one of the list
  EXPECT_EQ(preferredWindow(std::nullopt, {}), std::nullopt);
}

}  // namespace
}  // namespace velmora::window
