#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "shell/window/WindowCommand.hpp"

namespace velmora::window {

// How a window command's action is enabled.
enum class Enabling {
  // By the window: `validateWindowCommand` over the window's facts, again before the handler runs.
  byValidation,
  // Never disabled (minimizing and closing the window).
  always,
  // By the feature that registers the action, next to its own code (the Nests' actions).
  byFeature,
};

// One command of a browser window: its action on the window ("win." + `action`), the command its
// validation reads, the title its menu item and the shortcuts list show, and how it is enabled.
struct WindowCommandRow {
  std::string_view action;
  WindowCommand command;
  std::string_view title;
  Enabling enabling;
};

// Every command of a browser window, in the main menu's order. Whoever carries a command out
// registers its handler under the row's action (`WindowActions::add`); the keys are the window
// chords of that action (`chordsOf("win." + action)`).
std::span<const WindowCommandRow> windowCommandTable();

// The row of an action of the window ("close-tab"), none for an action not in the table.
std::optional<WindowCommandRow> windowCommandRow(std::string_view action);

}  // namespace velmora::window
