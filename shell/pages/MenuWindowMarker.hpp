#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "shell/base/Clock.hpp"

namespace velmora::pages {

// What the page menu's next new window is for.
enum class MenuWindow { newTab, download };

// The page menu's mark for the next new-window request of its page. WebKitGTK opens a link in a
// new window through the page's own "create" request, so the menu leaves a mark before it lets
// the engine act; a mark counts only for 2 seconds on a clock that runs on while the computer
// sleeps, and the next request takes it whether it counted or not.
class MenuWindowMarker {
 public:
  explicit MenuWindowMarker(const base::Clock& clock) : clock_(clock) {}

  void mark(MenuWindow purpose) { marked_ = Mark{purpose, clock_.continuous()}; }
  // Takes the mark away; answers its purpose when it is less than 2 seconds old.
  std::optional<MenuWindow> take();

 private:
  struct Mark {
    MenuWindow purpose;
    std::chrono::nanoseconds at;
  };
  const base::Clock& clock_;
  std::optional<Mark> marked_;
};

}  // namespace velmora::pages
