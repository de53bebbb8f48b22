/*
 * Registers the window's actions and keeps their enabled state in step with the browser model.
 * `add` checks a name against the command table and, for a validated command, wraps its handler
 * and lists it in `validated_`. From then on `refresh` gathers one `WindowFacts` and puts each
 * listed command through `validateWindowCommand`. The tracker, the full-screen property and the
 * end of sheets each lead to `refresh`. `tabItemState` applies the same rules to a sidebar tab
 * without touching the actions.
 */
#include "shell/window/WindowActions.hpp"

#include "shell/base/Log.hpp"
#include "shell/requests/WindowSheets.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/BrowserWindow.hpp"

namespace velmora::window {

using velmora_interface::ZoomDirection;

WindowActions::WindowActions(BrowserWindow& window, BrowserViewController& browser)
    : window_(window), browser_(browser) {
  // Until a feature sets its own, the Nests are those the window was made with.
  if (const sidebar::SidebarNests* nests = browser_.sidebarNests())
    sources_.nests = [nests] {
      std::vector<NestChoice> choices;
      for (auto& nest : nests->nestList()) choices.push_back({std::move(nest.id), std::move(nest.name)});
      return choices;
    };
  // Made after `sources_.nests` is set, as `refresh` reads the sources through `facts`.
  tracker_.emplace([this] { refresh(); });
  // A key press is matched against the chords only once the actions follow the latest change.
  window_.setBeforeChords([this] { tracker_->flush(); });
  // The full-screen state is a GObject property, so its change arrives by its own signal.
  fullScreen_ = window_.property_fullscreened().signal_changed().connect([this] { refresh(); });
  // Saving and printing wait for the window's sheets to end.
  sheetsEnded_ = requests::WindowSheets::of(window_).signalEnded().connect([this] { refresh(); });
  // The sidebar's tab menus follow the same rules for the tab they open on.
  browser_.setTabMenuCheck([this](sidebar::TabMenuItem item, browser::TabId tab) { return tabItemState(item, tab); });
}

WindowActions::~WindowActions() {
  // The hooks go before the tracker: the chord hook dereferences `tracker_`, which must not be
  // empty when a key comes.
  browser_.setTabMenuCheck({});
  window_.setBeforeChords({});
  fullScreen_.disconnect();
  sheetsEnded_.disconnect();
  tracker_.reset();
}

bool WindowActions::admits(std::string_view action) const {
  if (!windowCommandRow(action)) {
    log::app.error("the window action {} is not in the window command table", action);
    return false;
  }
  // The view need not end in a null character, so its length is passed along.
  if (window_.lookup_action(Glib::ustring(action.data(), action.size()))) {
    log::app.error("the window action {} was registered twice; the first handler stays", action);
    return false;
  }
  return true;
}

void WindowActions::add(std::string_view action, std::function<void()> run) {
  if (!admits(action)) return;
  // `admits` has just found this row, so the optional holds a value.
  const WindowCommandRow row = *windowCommandRow(action);
  const std::string name(action);
  // Actions of the other kinds stay out of `validated_`: `refresh` never changes them, and their
  // handler runs unchecked.
  if (row.enabling != Enabling::byValidation) {
    window_.add_action(name, std::move(run));
    return;
  }
  // The enabled state may be older than the model, so the facts are gathered afresh at the moment
  // of the call.
  window_.add_action(name, [this, command = row.command, run = std::move(run)] {
    if (allows(command)) run();
  });
  validated_.emplace_back(name, row.command);
  // A new action starts enabled; this sets its real state without waiting for the next change.
  refresh();
}

void WindowActions::add(const Glib::RefPtr<Gio::SimpleAction>& action) {
  // Not added to `validated_`, even if its row says `byValidation`, so `refresh` leaves its state
  // to its maker.
  if (admits(action->get_name().raw())) window_.add_action(action);
}

void WindowActions::sourcesChanged() {
  // Replaces the tracker with a new one on the same `refresh`. The chord hook reads `tracker_` at
  // each call, so it reaches the new one.
  tracker_.emplace([this] { refresh(); });
}

// Only the target's facts follow `about`; the rest describe the active tab or the window. With tab
// 3 active and `about` 7, `targetCanPin` speaks of 7, but `canGoBack` and `hasFindWords` of 3.
WindowFacts WindowActions::facts(std::optional<browser::TabId> about) const {
  const browser::BrowserModel& model = browser_.model();
  WindowFacts facts;
  const auto active = model.activeTabID();
  const browser::TabRef activeTab = active ? model.tab(*active) : nullptr;
  facts.activeTabInFullScreen = activeTab && activeTab->isFullScreen.get();
  if (activeTab) {
    const auto& find = activeTab->find.get();
    facts.hasFindWords = find && !find->words.empty();
  }
  // A tab that has gone is still the target; the model finds nothing for it.
  const auto target = about ? about : active;
  const browser::TabRef tab = target ? model.tab(*target) : nullptr;
  facts.hasTarget = tab != nullptr;
  // Without a tab these keep their defaults, false and 0, and `hasTarget` tells the validation
  // why.
  if (tab) {
    facts.targetHasAddress = model.pageURL(*target).has_value();
    facts.otherTabs = model.otherTabIDs(*target).size();
    facts.targetIsPinnedCopy = model.isPinnedCopy(*target);
    facts.targetCanPin = model.canPin(*target);
    facts.targetCanRest = model.canRest(*target);
  }
  for (const auto& shown : model.tabs())
    if (shown->restState.get() == browser::RestState::resting) facts.anyTabResting = true;
  facts.canFindInPage = model.canFindInPage();
  facts.shownTabs = model.shownTabIDs().size();
  facts.canGoBack = model.canGoBack();
  const browser::PageState page = model.activePage();
  facts.canGoForward = page.canGoForward;
  facts.isLoading = page.isLoading;
  facts.canReload = model.canReload();
  facts.canReloadWithoutContentBlockers = model.canReloadWithoutContentBlockers(
      sources_.contentBlockersReady() ? browser::ContentBlocking::on : browser::ContentBlocking::off);
  facts.canZoomIn = model.canZoom(ZoomDirection::in);
  facts.canZoomOut = model.canZoom(ZoomDirection::out);
  facts.canZoomToActualSize = model.canZoom(ZoomDirection::actual);
  // The setting is read only once the active tab has a live page.
  facts.canInspectPage = activeTab && activeTab->hasLivePage() && browser_.settings().allowWebInspector.get();
  facts.canPrintPage = browser_.saving().canPrint();
  facts.windowInFullScreen = window_.property_fullscreened().get_value();
  facts.sidebarHidden = browser_.isSidebarHidden();
  facts.nests = sources_.nests().size();
  facts.nestsEditable = sources_.nestsEditable();
  return facts;
}

sidebar::TabItemState WindowActions::tabItemState(sidebar::TabMenuItem item, browser::TabId tab) const {
  static constexpr std::pair<sidebar::TabMenuItem, WindowCommand> kCommands[] = {
      {sidebar::TabMenuItem::restTab, WindowCommand::restTab},
      {sidebar::TabMenuItem::pinTab, WindowCommand::pinTab},
      {sidebar::TabMenuItem::duplicateTab, WindowCommand::duplicateTab},
      {sidebar::TabMenuItem::moveToFolder, WindowCommand::moveToFolder},
      {sidebar::TabMenuItem::moveToNest, WindowCommand::moveToNest},
      {sidebar::TabMenuItem::copyAddress, WindowCommand::copyAddress},
      {sidebar::TabMenuItem::closeTab, WindowCommand::closeTab},
      {sidebar::TabMenuItem::closeOtherTabs, WindowCommand::closeOtherTabs},
  };
  // The first match decides: `pinTab` on a pinned copy gives enabled and "Unpin tab". An item
  // outside the list gets a default state.
  for (const auto& [known, command] : kCommands) {
    if (known != item) continue;
    const CommandState state = validateWindowCommand(command, facts(tab));
    return {state.enabled, state.title};
  }
  return {};
}

void WindowActions::refresh() {
  // Gathered once, so all the actions are judged by the same moment.
  const WindowFacts now = facts();
  for (const auto& [name, command] : validated_) {
    // A name that finds no action, or one that is not a `SimpleAction`, is skipped.
    if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window_.lookup_action(name)))
      action->set_enabled(validateWindowCommand(command, now).enabled);
  }
}

}  // namespace velmora::window
