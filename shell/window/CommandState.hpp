#pragma once

#include <optional>
#include <string>

namespace velmora::window {

// Whether a command's menu item is enabled now, and what it is called where its title follows the
// models ("Exit full screen", "Unpin tab").
struct CommandState {
  bool enabled = true;
  // A new title for the item; none keeps its own.
  std::optional<std::string> title;
  friend bool operator==(const CommandState&, const CommandState&) = default;
};

}  // namespace velmora::window
