#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/SessionRecords.hpp"

namespace velmora::sessions {

// A window's size in GTK's logical pixels. GTK 4 cannot place windows, so a restored window takes
// its saved size only; its saved position still travels to and from the store unchanged.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

inline constexpr WindowSize newWindowSize{1440, 900};
inline constexpr WindowSize minimumWindowSize{800, 500};

// The size to give a restored window: the saved one, held to the minimum and to what a screen can
// show; a size that is not a number or not positive gives a new window's size.
WindowSize restoredWindowSize(double width, double height);

// Whether a window does what was asked to follow the opening (the addresses handed over at launch,
// a tab to reopen, a new tab) or only shows what it restored.
enum class FollowUp : std::uint8_t { given, nothing };

// One window to open at launch, in opening order.
struct FirstWindow {
  // The index of the restored window it shows in the core's answer; none for a new window.
  std::optional<std::size_t> restored;
  FollowUp followUp = FollowUp::nothing;
  // The Nest it shows; none lets the application choose as for any new window.
  std::optional<std::string> nestId;
  WindowSize size = newWindowSize;
  // The restored window was maximized: it opens maximized, and `size` is its size from before.
  bool maximized = false;
  friend bool operator==(const FirstWindow&, const FirstWindow&) = default;
};

// The windows to open, in order, for the restored windows: one per restored window, the last one
// first, so that each shown window comes to the front and the first restored window ends up in
// front and alone takes the follow-up. With nothing restored, one new window that takes it.
std::vector<FirstWindow> firstWindows(const std::vector<velmora_interface::RestoredWindow>& restored);

}  // namespace velmora::sessions
