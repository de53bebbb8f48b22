#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "shell/commandbar/Action.hpp"

// How a browser window words the actions it offers the command bar: a menu command's row, the rest
// offer's row and the "Rest this tab" row with the tab's memory figure.
namespace velmora::commandbar {

// A key chord as the menus show it and as it is spoken ("Ctrl+Shift+C", "Control Shift C").
struct KeyHint {
  std::string shown;
  std::string spoken;
  friend bool operator==(const KeyHint&, const KeyHint&) = default;
};

// The row of a menu command: none while the command is off; ends with its keys when it has a chord,
// and is spoken as the title, ", " and the spoken keys.
std::optional<ActionRow> menuActionRow(Action action, const std::string& title, bool enabled,
                                       const std::optional<KeyHint>& keys);

// The row of the rest offer on show: "Rest 1 tab" or "Rest <n> tabs", ending with what it frees.
ActionRow restOfferedRow(std::size_t tabs, const std::string& freedFigure);

// "Rest this tab" with the active tab's memory figure (a leading "≈" and the space around it dropped)
// in place of its keys; the menu's row unchanged without a figure.
ActionRow restThisTabRow(ActionRow menuRow, const std::optional<std::string>& memoryFigure);

}  // namespace velmora::commandbar
