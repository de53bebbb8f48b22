#pragma once

#include <functional>
#include <vector>

#include "shell/base/Observable.hpp"

namespace velmora::window {

// Whether hiding the sidebar closes a panel (the memory panel belongs to the sidebar's meter; the
// downloads panel stays, since the Downloads command reaches it without the sidebar).
enum class ClosesWithSidebar { no, yes };

// The panels that features raise from the bottom-left of a window's page area (the memory panel,
// the downloads panel). A window shows one at a time: opening one closes the others, and the command
// bar or a Nest panel opening closes them all. Which ones are open is observable, so that the
// near-budget notice can step aside while any is. Main thread only.
class WindowPanels {
 public:
  // A feature's panel, known by its owner's address.
  using Owner = const void*;

  WindowPanels() = default;
  WindowPanels(const WindowPanels&) = delete;
  WindowPanels& operator=(const WindowPanels&) = delete;

  // A feature tells how its panel closes; `remove` before the owner goes.
  void add(Owner owner, std::function<void()> close, ClosesWithSidebar withSidebar);
  void remove(Owner owner);

  // The owner's panel came on screen or started to leave.
  void opened(Owner owner);
  void closed(Owner owner);

  // Closes every open panel but the one of `keep` (none keeps none).
  void closeAllBut(Owner keep = nullptr);
  // The sidebar is being hidden: the panels that belong to it close.
  void sidebarHiding();

  // Whether a panel other than the owner's is open; read inside a tracker, it follows.
  bool anyOpenBut(Owner owner) const;

 private:
  struct Panel {
    Owner owner;
    std::function<void()> close;
    ClosesWithSidebar withSidebar;
  };

  void closeWhere(const std::function<bool(const Panel&)>& closes);

  std::vector<Panel> panels_;
  base::Observable<std::vector<Owner>> open_;
};

}  // namespace velmora::window
