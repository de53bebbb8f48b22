#pragma once

#include <cstdint>

#include "shell/commandbar/CommandBarTabs.hpp"

namespace velmora::commandbar {

// A browser window as the command bar sees it.
class CommandBarWindow {
 public:
  virtual ~CommandBarWindow() = default;

  virtual CommandBarTabs& tabModel() = 0;
  // Brings the window to the front, selects the tab and gives its page keyboard focus.
  virtual void showTab(std::uint64_t id) = 0;
};

}  // namespace velmora::commandbar
