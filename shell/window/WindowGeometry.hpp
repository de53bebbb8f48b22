#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "shell/kit/ControlGeometry.hpp"

// The numbers of a browser window and its main areas, in points. GTK 4 cannot place windows, so only
// sizes reach the platform; the placement rules are kept as pure functions for the day it can.
namespace velmora::window {

inline constexpr kit::Size kWindowSize{1440, 900};
inline constexpr kit::Size kWindowMinimumSize{800, 500};
inline constexpr double kSidebarWidth = 264;
inline constexpr double kTopBarHeight = 44;
inline constexpr double kFindBarHeight = 44;
inline constexpr double kLoadingBarHeight = 2;
// The page controls' middle line, 22 points below the window's top.
inline constexpr double kControlsMiddle = 22;

// Whether the sidebar shows, and whether a find bar lies over the page.
enum class SidebarState { shown, hidden };
enum class FindBarState { absent, shown };
// Whether the window shows its controls around the page, or the page alone over the whole window (while
// the page shows an element in full screen).
enum class PagePresentation { withControls, alone };

// The sidebar's leading edge: 0, or -264 (slid off to the left) while hidden.
double sidebarLeading(SidebarState sidebar);
// The page area's top: 44 for the top bar while the sidebar is hidden, and 44 more while a find bar shows.
double pageAreaTop(SidebarState sidebar, FindBarState findBar);

// A saved frame fitted to the screens (each given by its frame and visible frame): constrained to the
// first screen it touches, else centred on the main screen's visible frame (the first screen's without
// a main screen), its size capped to it. Without screens the frame stays as it is.
struct Screen {
  kit::Rect frame;
  kit::Rect visible;
};
kit::Rect fitFrame(kit::Rect frame, std::span<const Screen> screens, std::optional<std::size_t> mainScreen);

// The window that links from other programs open in: the front browser window when it is one of the
// list, else the first minimized one, else the first; none for an empty list.
std::optional<std::size_t> preferredWindow(std::optional<std::size_t> front, std::span<const bool> minimized);

}  // namespace velmora::window
