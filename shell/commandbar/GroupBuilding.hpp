#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/commandbar/Facts.hpp"
#include "shell/commandbar/Group.hpp"
#include "shell/commandbar/TabFacts.hpp"
#include "shell/commandbar/TypedText.hpp"
#include "shell/storage/CommandBarPage.hpp"

// The command bar's pure decisions: which groups of rows typed text gives, over facts gathered
// before. Tabs are ranked by the core; nothing here touches a window or the store.
namespace velmora::commandbar {

struct GroupInputs {
  const Facts& facts;
  std::string_view text;  // as typed
  // What the text means; nothing when the bar still shows the address it was opened with.
  const TypedText& typed;
  bool showsOpenedAddress = false;
  const std::vector<storage::CommandBarPage>& historyPages;
  const std::vector<storage::CommandBarPage>& sitePages;
  bool historyAnswered = false;
};

struct BuiltGroups {
  std::vector<Group> groups;
  std::optional<std::string> nothingFound;
  // Addresses of the tab rows and of the active tab, which history rows must not repeat.
  std::vector<std::string> listedAddresses;
};

BuiltGroups buildGroups(const GroupInputs& inputs);

// A page from history as a row: its short address, its title (the address without one) and the
// title's first character as its tile.
HistoryRow historyRowOf(const storage::CommandBarPage& page);

// A tab as a candidate for the search: the mark for an internal page, else the title's first
// character; the word "waking", "resting", "loading" or the memory figure.
Facts::Candidate candidateOf(const TabFacts& tab, bool isOtherWindow);

}  // namespace velmora::commandbar
