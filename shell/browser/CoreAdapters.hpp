#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interface/types/TabRecords.hpp"
#include "shell/browser/ListTypes.hpp"
#include "shell/browser/Tab.hpp"

// The conversions between the browser model's values and the core's records around the core's
// rules. They keep no state and never fail.
namespace velmora::browser {

// The most matches find in page counts, read from the core once.
std::uint32_t findCountLimitValue();

// The pinned keys in order and the window's copies as (key, tab id).
velmora_interface::CopiesSynced syncCopiesOfPinnedTabs(const std::vector<std::string>& pinned,
                                                       const std::vector<std::pair<std::string, TabId>>& copies);

std::vector<TabId> shownTabIDsOfList(const std::vector<ListItem>& items, std::optional<TabId> active);
std::vector<ListRow> shownRowsOfList(const std::vector<ListItem>& items, std::optional<TabId> active);
std::vector<TabId> tabsToCloseBesides(const std::vector<ListItem>& items, TabId keep);

// One tab as the rest rule sees it.
struct RestEntry {
  TabId id = 0;
  bool hasPage = false;
  RestState rest = RestState::awake;
  bool shown = false;
};
// None: the active tab stays. Otherwise the tab in front afterwards, itself optional.
std::optional<std::optional<TabId>> restOutcomeOfTab(TabId tab, const std::vector<RestEntry>& listEntries,
                                                     const std::vector<RestEntry>& pinnedEntries,
                                                     std::optional<TabId> active);

// A tab's use as the figures count it: its memory in bytes (when counted) and rest state.
using TabUse = std::pair<std::optional<std::uint64_t>, RestState>;
std::optional<std::string> folderFigureOfTabs(const std::vector<TabUse>& tabs);
std::optional<std::string> nestFigureOfTabs(const std::vector<TabUse>& tabs);

}  // namespace velmora::browser
