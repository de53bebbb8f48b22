/*
 * Keeps two lists in step: the registered panels with their closers, and the observable owners
 * whose panels are open. Closing only calls the closers; an owner leaves the open list when
 * `closed` or `remove` is called for it.
 */
#include "shell/window/WindowPanels.hpp"

#include <algorithm>
#include <utility>

namespace velmora::window {

void WindowPanels::add(Owner owner, std::function<void()> close, ClosesWithSidebar withSidebar) {
  // Adding an owner again replaces its entry, so it never has two closers, and also takes it off
  // the open list.
  remove(owner);
  panels_.push_back({owner, std::move(close), withSidebar});
}

void WindowPanels::remove(Owner owner) {
  std::erase_if(panels_, [owner](const Panel& panel) { return panel.owner == owner; });
  closed(owner);
}

void WindowPanels::opened(Owner owner) {
  auto open = open_.peek();
  // A repeated report leaves the observable unset.
  if (std::ranges::find(open, owner) != open.end()) return;
  open.push_back(owner);
  open_.set(std::move(open));
}

void WindowPanels::closed(Owner owner) {
  auto open = open_.peek();
  std::erase(open, owner);
  open_.set(std::move(open));
}

void WindowPanels::closeAllBut(Owner keep) {
  closeWhere([keep](const Panel& panel) { return panel.owner != keep; });
}

void WindowPanels::sidebarHiding() {
  closeWhere([](const Panel& panel) { return panel.withSidebar == ClosesWithSidebar::yes; });
}

bool WindowPanels::anyOpenBut(Owner owner) const {
  return std::ranges::any_of(open_.get(), [owner](Owner open) { return open != owner; });
}

void WindowPanels::closeWhere(const std::function<bool(const Panel&)>& closes) {
  // A closer may open or close other panels; it runs over a copy of the open ones.
  const auto open = open_.peek();
  // Closers are copied out before the first one runs, because one that adds or removes a panel
  // would change `panels_` during the loop.
  std::vector<std::function<void()>> closers;
  for (const Panel& panel : panels_) {
    if (closes(panel) && std::ranges::find(open, panel.owner) != open.end()) closers.push_back(panel.close);
  }
  for (const auto& close : closers) close();
}

}  // namespace velmora::window
