#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/commandbar/TabFacts.hpp"

namespace velmora::commandbar {

// Whether what a run opens replaces the active tab's page or goes into a new tab.
enum class OpenIn { activeTab, newTab };

// A window's tab model as the command bar reads and drives it. Reads go through the model's
// observable properties, so a command bar reading them under tracking hears of their changes.
class CommandBarTabs {
 public:
  virtual ~CommandBarTabs() = default;

  // The tabs that can be found: the pinned copies first, then each Nest's tabs in the window's
  // Nest order, folders flattened in place.
  virtual std::vector<TabFacts> tabs() const = 0;
  // The active tab of the Nest on screen.
  virtual std::optional<std::uint64_t> activeTabID() const = 0;
  // Whether the address shown for the active tab carries the secure marker.
  virtual bool activeAddressIsSecure() const = 0;
  // The text the window's address field shows for the active tab.
  virtual std::string addressText() const = 0;
  // Whether the window holds a tab with this id (pinned copies included).
  virtual bool holds(std::uint64_t id) const = 0;

  // Opens the address in the active tab or in a new tab of the current Nest, makes it active and
  // loads it.
  virtual void openAddress(const std::string& url, OpenIn where) = 0;
  // Shows the tab's Nest when needed, makes the tab active and wakes it when it rests.
  virtual void selectTab(std::uint64_t id) = 0;
};

}  // namespace velmora::commandbar
