#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/browser/TabTile.hpp"
#include "shell/commandbar/Action.hpp"
#include "shell/commandbar/SearchableTab.hpp"

namespace velmora::commandbar {

// What the command bar last gathered from the open windows.
struct Facts {
  // An open tab the search may find.
  struct Candidate {
    SearchableTab tab;
    browser::TabTile tile = browser::TabTile::letter({});
    std::optional<std::string> word;  // what the row shows beside the title
    bool isOtherWindow = false;
    friend bool operator==(const Candidate&, const Candidate&) = default;
  };

  std::vector<Candidate> candidates;
  std::optional<std::uint64_t> active;  // this window's active tab
  bool pageIsSecure = false;
  std::vector<ActionRow> actions;  // offered now, in the order of the actions

  friend bool operator==(const Facts&, const Facts&) = default;
};

}  // namespace velmora::commandbar
