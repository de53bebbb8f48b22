#pragma once

#include <optional>

#include "shell/commandbar/Action.hpp"

namespace velmora::commandbar {

// The window's side of the command bar's actions.
class CommandBarActing {
 public:
  virtual ~CommandBarActing() = default;

  // The row to offer for the action now, or nothing when it is not offered now. Asked under the
  // command bar's tracking, so that a change of what the answer read makes it ask again.
  virtual std::optional<ActionRow> actionRow(Action action) = 0;
  virtual void perform(Action action) = 0;
};

}  // namespace velmora::commandbar
