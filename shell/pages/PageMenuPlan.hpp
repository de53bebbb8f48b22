#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/types/PageRecords.hpp"

namespace velmora::pages {

// One item of the engine's context menu as the rework sees it. `action` is the engine's stock
// action number (WebKitContextMenuAction); the engine gives no titles that can be read back, so the
// title the core works with comes from our own table of stock actions.
struct EngineMenuItem {
  enum class Shape { item, separator, submenu };
  // Not an engine action: the search of the selected words, which WebKitGTK does not offer and
  // the menu adds where the engine's copy item stands.
  static constexpr int kSearchSelection = -1;

  int action = 0;
  Shape shape = Shape::item;
  // For a submenu: the stock action of its first item that is not a separator.
  std::optional<int> firstSubmenuAction;

  friend bool operator==(const EngineMenuItem&, const EngineMenuItem&) = default;
};

enum class HasSelection { no, yes };

// The engine's English title of a stock action, without mnemonics; none when the engine's title
// varies (a spelling guess, a toggled media control) or the action is none the core knows.
std::optional<std::string> stockActionTitle(int action);

// The core's description of an engine item: its kind (from the identifier and tag the core knows
// the action by, or for a submenu from its first item) and its title.
velmora_interface::PageMenuItem describeMenuItem(const EngineMenuItem& item);

// The engine's items with the search of the selected words added after the first copy item (at the
// start when there is none) when the menu opened over a selection.
std::vector<EngineMenuItem> withSelectionSearch(std::vector<EngineMenuItem> items, HasSelection selection);

// The reworked menu: the core's entries for the described items.
std::vector<velmora_interface::PageMenuEntry> planPageMenu(const std::vector<EngineMenuItem>& items,
                                                           const velmora_interface::PageMenuContext& context);

}  // namespace velmora::pages
