/*
 * Runs the command bar's state from opening to the chosen row. Opening gathers facts about tabs
 * and actions under a tracker, and rebuild turns those facts, the typed text and any history pages
 * into groups of rows. Changes of text rebuild at once and may then ask history, whose answer
 * arrives later and rebuilds again. Both kinds of history question carry the number in
 * historyAsk_, so an answer is used only while that number still stands. Running a row copies what
 * it needs, closes the bar and then acts.
 */
#include "shell/commandbar/CommandBarModel.hpp"

#include <algorithm>

#include "shell/base/AbsoluteAddress.hpp"
#include "shell/base/Log.hpp"
#include "shell/commandbar/GroupBuilding.hpp"
#include "shell/commandbar/TrimmedText.hpp"
#include "shell/commandbar/TypedText.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::commandbar {

CommandBarModel::CommandBarModel(CommandBarTabs& own, Services services) : own_(own), services_(std::move(services)) {
  // An empty std::function throws when called, so these two get defaults. The history service may
  // stay unset and is tested before use.
  if (!services_.windows) services_.windows = [] { return std::vector<CommandBarWindow*>(); };
  if (!services_.searchEngine) services_.searchEngine = [] { return velmora_interface::SearchEngine::google; };
}

void CommandBarModel::open(Purpose purpose) {
  purpose_.set(purpose);
  const std::string opened = purpose == Purpose::thisTab ? own_.addressText() : std::string();
  openedText_.set(opened);
  text_.set(opened);
  isOpen_.set(true);
  ++generation_;
  // The new number must be in place before askSiteHistory below, which hands it to its question.
  ++historyAsk_;
  historyPages_.clear();
  sitePages_.clear();
  historyAnswered_ = false;
  refresh();
  askSiteHistory();
}

void CommandBarModel::close() {
  if (!isOpen_.peek()) return;
  isOpen_.set(false);
  ++generation_;
  // The tracker goes first, so that a later change in a tab cannot refill the facts and rows
  // cleared below.
  tracking_.reset();
  facts_ = Facts{};
  shownIDs_.clear();
  // Being open is not enough to accept an answer, since the bar may have been reopened by then;
  // the new number turns the old answer away.
  ++historyAsk_;
  historyPages_.clear();
  sitePages_.clear();
  listedAddresses_.clear();
  historyAnswered_ = false;
  text_.set({});
  openedText_.set({});
  groups_.set({});
  nothingFound_.set(std::nullopt);
  selection_.set(0);
}

void CommandBarModel::textChanged(const std::string& text) {
  if (!isOpen_.peek() || text == text_.peek()) return;
  text_.set(text);
  ++historyAsk_;  // an answer still under way belongs to the old text
  // An untouched opened address or blank text is not a search, so earlier pages are dropped and no
  // question is asked.
  if (showsOpenedAddressNow() || trimmedText(text).empty()) {
    historyPages_.clear();
    historyAnswered_ = false;
    rebuild();
    return;
  }
  if (!services_.history) {
    historyPages_.clear();
    // No answer will ever come without a service, so the question counts as answered at once.
    historyAnswered_ = true;
  }
  // With a history service the previous answer stays shown until the new one arrives.
  rebuild();
  // Asked after the rebuild because the question leaves out listedAddresses_, which the rebuild
  // has just brought up to date.
  askHistory();
}

void CommandBarModel::refresh() {
  if (!isOpen_.peek()) return;
  // A new tracking pass: the passes before it are stopped with the tracker they belong to.
  tracking_.reset();
  tracking_.emplace([this] {
    facts_ = gather();
    rebuild();
  });
}

Facts CommandBarModel::gather() {
  Facts facts;
  auto addTabs = [&](CommandBarTabs& model) {
    const bool isOther = &model != &own_;
    for (const TabFacts& tab : model.tabs()) facts.candidates.push_back(candidateOf(tab, isOther));
  };
  addTabs(own_);
  for (CommandBarWindow* window : services_.windows()) {
    // This window's tabs were added first and may appear among the windows again; skipping them
    // prevents duplicate candidates.
    if (window && &window->tabModel() != &own_) addTabs(window->tabModel());
  }
  facts.active = own_.activeTabID();
  facts.pageIsSecure = own_.activeAddressIsSecure();
  if (acting) {
    for (const Action action : allActions) {
      if (auto row = acting->actionRow(action)) facts.actions.push_back(std::move(*row));
    }
  }
  return facts;
}

// Reads with peek, so a rebuild inside the tracking pass does not come to depend on the bar's own
// text. The variant below reads with get, for callers that observe.
bool CommandBarModel::showsOpenedAddressNow() const {
  return purpose_.peek() == Purpose::thisTab && !openedText_.peek().empty() && text_.peek() == openedText_.peek();
}

bool CommandBarModel::showsOpenedAddress() const {
  return purpose() == Purpose::thisTab && !openedText_.get().empty() && text() == openedText_.get();
}

std::vector<Row> CommandBarModel::rows() const {
  std::vector<Row> all;
  for (const Group& group : groups_.get()) all.insert(all.end(), group.rows.begin(), group.rows.end());
  return all;
}

void CommandBarModel::rebuild() {
  pageIsSecure_.set(facts_.pageIsSecure);
  const bool opened = showsOpenedAddressNow();
  const std::string& text = text_.peek();
  // The opened address has not been typed by the user, so it is not classified as an address or a
  // search.
  const TypedText typed = opened ? TypedText{} : TypedText::classify(text, services_.searchEngine());
  BuiltGroups built =
      buildGroups(GroupInputs{facts_, text, typed, opened, historyPages_, sitePages_, historyAnswered_});
  if (built.listedAddresses != listedAddresses_) listedAddresses_ = std::move(built.listedAddresses);

  std::vector<RowID> ids;
  for (const Group& group : built.groups) {
    for (const Row& row : group.rows) ids.push_back(row.id());
  }
  groups_.set(std::move(built.groups));
  nothingFound_.set(std::move(built.nothingFound));
  // The same rows in the same order keep the selection, so a refreshed title does not move it.
  // With row 2 selected, a change from three ids to two goes back to row 0.
  if (ids == shownIDs_) {
    if (selection_.peek() >= ids.size()) selection_.set(ids.empty() ? 0 : ids.size() - 1);
  } else {
    shownIDs_ = std::move(ids);
    selection_.set(0);
  }
}

void CommandBarModel::askHistory() {
  if (!services_.history) return;
  base::spawn(historyAnswer(historyAsk_, text_.peek(), listedAddresses_), lifetime_);
}

// The text and the addresses are taken by value, since the model's own copies may change while the
// answer is awaited.
base::Task<void> CommandBarModel::historyAnswer(std::uint64_t ask, std::string text,
                                                std::vector<std::string> leaveOut) {
  auto answer = co_await services_.history->commandBarHistory(std::move(text), std::move(leaveOut));
  // A missing answer leaves the earlier pages in place, as does one that comes after closing or
  // after a newer question.
  if (!answer || !isOpen_.peek() || historyAsk_ != ask) co_return;
  historyPages_ = std::move(*answer);
  historyAnswered_ = true;
  rebuild();
}

void CommandBarModel::askSiteHistory() {
  if (!services_.history || !showsOpenedAddressNow()) return;
  const std::string& url = openedText_.peek();
  // Site history needs an absolute address for which the core finds a site; otherwise no question
  // is sent.
  if (!base::isAbsoluteAddress(url) || !core::commandBarHasSite(url)) return;
  base::spawn(siteAnswer(historyAsk_, url), lifetime_);
}

base::Task<void> CommandBarModel::siteAnswer(std::uint64_t ask, std::string url) {
  auto answer = co_await services_.history->siteHistory(std::move(url));
  if (!answer || !isOpen_.peek() || historyAsk_ != ask) co_return;
  sitePages_ = std::move(*answer);
  rebuild();
}

std::optional<std::string> CommandBarModel::moveSelection(int delta) {
  const std::vector<Row> all = rows();
  // Signed numbers let a negative step pass below zero before clamping. With three rows and row 2
  // selected, +1 stays at 2 and returns nothing, while -5 lands on row 0 and returns its label. An
  // empty list also returns nothing.
  const auto last = static_cast<long long>(all.empty() ? 0 : all.size() - 1);
  const auto current = static_cast<long long>(selection_.peek());
  const auto moved = std::clamp(current + delta, 0LL, last);
  if (moved == current || static_cast<std::size_t>(moved) >= all.size()) return std::nullopt;
  selection_.set(static_cast<std::size_t>(moved));
  return all[static_cast<std::size_t>(moved)].label();
}

void CommandBarModel::run(std::optional<std::size_t> index) {
  if (!isOpen_.peek()) return;
  const std::vector<Row> all = rows();
  const std::size_t at = index.value_or(selection_.peek());
  // No row stands at this place. The unchanged opened address can still be run and opens again in
  // the active tab, provided it classifies as an address.
  if (at >= all.size()) {
    if (!showsOpenedAddressNow()) return;
    const TypedText typed = TypedText::classify(text_.peek(), services_.searchEngine());
    const auto* address = std::get_if<TypedText::Address>(&typed.value);
    if (!address) return;
    const std::string url = address->url;
    onClose(FocusAfterClose::page);
    openPage(url, OpenIn::activeTab, PageKind::address);
    return;
  }
  // The close below clears the model's state; the row and the purpose are copied first.
  const Row row = all[at];
  const OpenIn where = purpose_.peek() == Purpose::newTab ? OpenIn::newTab : OpenIn::activeTab;
  if (const auto* action = std::get_if<ActionRow>(&row.value)) {
    const Action chosen = action->action;
    // These two actions hand focus back with restore; the others move it to the page.
    const bool restores = chosen == Action::restOffered || chosen == Action::copyAddress;
    onClose(restores ? FocusAfterClose::restore : FocusAfterClose::page);
    if (acting) acting->perform(chosen);
    log::tabs.info("command bar: ran {}", actionName(chosen));
    return;
  }
  onClose(FocusAfterClose::page);
  if (const auto* tab = std::get_if<TabRow>(&row.value)) {
    showTab(tab->id);
  } else if (const auto* page = std::get_if<HistoryRow>(&row.value)) {
    openPage(page->url, where, PageKind::history);
  } else if (const auto* open = std::get_if<OpenRow>(&row.value)) {
    openPage(open->url, where, PageKind::address);
  } else if (const auto* search = std::get_if<SearchRow>(&row.value)) {
    openPage(search->url, where, PageKind::search);
  }
}

void CommandBarModel::openPage(const std::string& url, OpenIn where, PageKind kind) {
  own_.openAddress(url, where);
  switch (kind) {
    case PageKind::address:
      log::tabs.info("command bar: opened an address");
      break;
    case PageKind::history:
      log::tabs.info("command bar: opened a page from history");
      break;
    case PageKind::search:
      log::tabs.info("command bar: searched the web");
      break;
  }
  // Comes after the address has been handed to the tabs.
  onOpened();
}

void CommandBarModel::showTab(std::uint64_t id) {
  // Any listed window holding the tab shows it itself. Our own tabs are the fallback, as when the
  // window list is empty, and onOpened is called only on that path. A tab that has closed
  // meanwhile is found nowhere, and nothing happens.
  for (CommandBarWindow* window : services_.windows()) {
    if (window && window->tabModel().holds(id)) {
      window->showTab(id);
      log::tabs.info("command bar: showed a tab");
      return;
    }
  }
  if (!own_.holds(id)) return;
  own_.selectTab(id);
  onOpened();
  log::tabs.info("command bar: showed a tab");
}

}  // namespace velmora::commandbar
