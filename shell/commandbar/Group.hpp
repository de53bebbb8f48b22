#pragma once

#include <string_view>
#include <vector>

#include "shell/commandbar/Row.hpp"

namespace velmora::commandbar {

// A titled group of rows, in the order the panel lists the kinds.
struct Group {
  enum class Kind { tabs, actions, thisPage, history, web };

  Kind kind = Kind::tabs;
  bool showsHeader = true;
  std::vector<Row> rows;

  friend bool operator==(const Group&, const Group&) = default;
};

// The group's title as its header speaks it ("Open tabs", "Actions", "This page", "History", "Web").
std::string_view groupTitle(Group::Kind kind);

}  // namespace velmora::commandbar
