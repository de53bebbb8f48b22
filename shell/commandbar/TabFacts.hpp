#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/commandbar/SearchableTab.hpp"

namespace velmora::commandbar {

// One tab of a window as the command bar reads it from the window's model. A model hands these
// over reading its tabs' observable properties, so that the command bar hears of their changes.
struct TabFacts {
  SearchableTab searchable;
  bool isInternal = false;  // shows a velmora: page
  bool isLoading = false;
  std::optional<std::string> memoryFigure;

  friend bool operator==(const TabFacts&, const TabFacts&) = default;
};

}  // namespace velmora::commandbar
