/*
 * Turns gathered facts, typed text and history pages into the command bar's groups of rows.
 * buildGroups takes one of three paths by what the text means (nothing, an address or a search),
 * and each path sets its own order of groups. Tab and action rows come from the core's matching,
 * which answers ids or indexes that are looked up in the facts again. Nothing is kept between
 * calls.
 */
#include "shell/commandbar/GroupBuilding.hpp"

#include <unordered_map>

#include "shell/commandbar/MatchingActions.hpp"
#include "shell/commandbar/TrimmedText.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/ShortAddress.hpp"

namespace velmora::commandbar {

namespace vi = velmora_interface;

namespace {

constexpr std::uint32_t kTabRowLimit = 6;

struct TabRows {
  std::vector<Row> rows;
  std::vector<std::string> listed;
};

TabRows tabRows(const Facts& facts, std::string_view text) {
  // The pointers lead into facts.candidates, so they hold only while that vector stays unchanged;
  // the rows copy what they need.
  std::unordered_map<std::uint64_t, const Facts::Candidate*> byId;
  std::vector<vi::TabEntry> entries;
  entries.reserve(facts.candidates.size());
  for (const auto& candidate : facts.candidates) {
    byId.try_emplace(candidate.tab.id, &candidate);  // the first of a repeated id counts
    entries.push_back(candidate.tab.entry());
  }
  TabRows made;
  for (const std::uint64_t id : core::searchTabs(text, entries, facts.active, kTabRowLimit)) {
    const auto found = byId.find(id);
    // An id the core answers that no candidate has is skipped, so it gives neither a row nor an
    // address.
    if (found == byId.end()) continue;
    const Facts::Candidate& candidate = *found->second;
    made.rows.push_back(Row{TabRow{id, candidate.tab.title, candidate.tile, candidate.tab.rest == vi::TabRest::resting,
                                   candidate.word, candidate.isOtherWindow}});
    // A tab without a page has an empty url and gives history nothing to leave out.
    if (!candidate.tab.url.empty()) made.listed.push_back(candidate.tab.url);
  }
  // The active tab's address is listed even when the search did not return that tab, so that
  // history does not repeat the page on screen. If the search did return it, the address stands in
  // the list twice.
  if (facts.active) {
    if (const auto active = byId.find(*facts.active); active != byId.end() && !active->second->tab.url.empty()) {
      made.listed.push_back(active->second->tab.url);
    }
  }
  return made;
}

std::vector<Row> historyRows(const std::vector<storage::CommandBarPage>& pages) {
  std::vector<Row> rows;
  rows.reserve(pages.size());
  for (const auto& page : pages) rows.push_back(Row{historyRowOf(page)});
  return rows;
}

std::vector<Row> actionRows(const Facts& facts, std::string_view text) {
  std::vector<std::string> names;
  names.reserve(facts.actions.size());
  for (const auto& action : facts.actions) names.push_back(action.title);
  std::vector<Row> rows;
  for (const std::size_t index : matchingActions(text, names)) {
    // matchingActions passes the core's indexes on unchecked, so the range check has to happen
    // here.
    if (index < facts.actions.size()) rows.push_back(Row{facts.actions[index]});
  }
  return rows;
}

// Dropping empty groups here lets buildGroups read an empty group list as "nothing matched".
void addGroup(std::vector<Group>& groups, Group::Kind kind, std::vector<Row> rows) {
  if (!rows.empty()) groups.push_back(Group{kind, true, std::move(rows)});
}

// The pointer leads into facts.actions and is null when the action is not offered now.
const ActionRow* offered(const Facts& facts, Action action) {
  for (const auto& row : facts.actions) {
    if (row.action == action) return &row;
  }
  return nullptr;
}

}  // namespace

HistoryRow historyRowOf(const storage::CommandBarPage& page) {
  std::string address = shortAddress(page.url);
  // A title with nothing visible left once cleaned for showing shows the address instead.
  std::string title = core::shownTitle(page.title);
  if (title.empty()) title = address;
  // The tile is made before the title is moved into the row, and after the fallback, so a page
  // without a visible title takes its letter from the short address.
  auto tile = browser::TabTile::letter(browser::tileLetter(title));
  return HistoryRow{page.url, std::move(title), std::move(address), std::move(tile)};
}

Facts::Candidate candidateOf(const TabFacts& tab, bool isOtherWindow) {
  std::optional<std::string> word;
  switch (tab.searchable.rest) {
    case vi::TabRest::waking:
      word = "waking";
      break;
    case vi::TabRest::resting:
      word = "resting";
      break;
    case vi::TabRest::awake:
      // Loading is named only for an awake tab that has a page; otherwise the memory figure stands
      // here, which may itself be absent.
      word = tab.searchable.hasPage && tab.isLoading ? std::optional<std::string>("loading") : tab.memoryFigure;
      break;
  }
  return Facts::Candidate{
      tab.searchable,
      tab.isInternal ? browser::TabTile::mark() : browser::TabTile::letter(browser::tileLetter(tab.searchable.title)),
      std::move(word), isOtherWindow};
}

BuiltGroups buildGroups(const GroupInputs& in) {
  BuiltGroups built;
  if (in.typed.isEmpty()) {
    if (in.showsOpenedAddress) {
      std::vector<Row> thisPage;
      // This list sets the order of the rows, whatever the order in the facts; an action not
      // offered now is left out.
      for (const Action action : {Action::copyAddress, Action::reload, Action::restThisTab}) {
        if (const ActionRow* row = offered(in.facts, action)) thisPage.push_back(Row{*row});
      }
      addGroup(built.groups, Group::Kind::thisPage, std::move(thisPage));
      addGroup(built.groups, Group::Kind::history, historyRows(in.sitePages));
    }
    return built;
  }

  auto tabs = tabRows(in.facts, in.text);
  built.listedAddresses = std::move(tabs.listed);
  // The trimmed words serve only for the rows and the message; the tab and action matching gets
  // the text as typed.
  const std::string words = trimmedText(in.text);

  // An address puts its open row first and matches no actions. As that row is always there, this
  // path never says that nothing was found.
  if (const auto* address = std::get_if<TypedText::Address>(&in.typed.value)) {
    addGroup(built.groups, Group::Kind::web, {Row{OpenRow{address->url, words}}});
    addGroup(built.groups, Group::Kind::tabs, std::move(tabs.rows));
    addGroup(built.groups, Group::Kind::history, historyRows(in.historyPages));
    return built;
  }

  // Empty and Address have returned above, so Search is the only alternative left; std::get would
  // throw on another one.
  const auto& search = std::get<TypedText::Search>(in.typed.value);
  addGroup(built.groups, Group::Kind::tabs, std::move(tabs.rows));
  addGroup(built.groups, Group::Kind::actions, actionRows(in.facts, in.text));
  addGroup(built.groups, Group::Kind::history, historyRows(in.historyPages));
  // This has to be read before the web group is added, since that group is always there. With one
  // matching tab the web group gets a header below the tabs; with no match it stands alone without
  // one.
  const bool anythingBefore = !built.groups.empty();
  built.groups.push_back(Group{Group::Kind::web, anythingBefore, {Row{SearchRow{search.url, words}}}});
  // Until history has answered, pages may still arrive, so the message waits for the answer.
  if (!anythingBefore && in.historyAnswered) {
    built.nothingFound = "Velmora found nothing for \u201c" + words + "\u201d in your tabs, history or actions.";
  }
  return built;
}

}  // namespace velmora::commandbar
