#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "interface/types/TabRecords.hpp"

namespace velmora::commandbar {

// One tab of a window as the command bar reads it from the window's model. A model hands these
// over reading its tabs' observable properties, so that the command bar hears of their changes.
struct TabFacts {
  std::uint64_t id = 0;
  std::string title;  // the title the tab shows
  std::string url;    // the page's absolute address; empty without one
  bool hasPage = false;
  velmora_interface::TabRest rest = velmora_interface::TabRest::awake;
  std::uint64_t lastFront = 0;
  bool isInternal = false;  // shows a velmora: page
  bool isLoading = false;
  std::optional<std::string> memoryFigure;

  friend bool operator==(const TabFacts&, const TabFacts&) = default;
};

}  // namespace velmora::commandbar
