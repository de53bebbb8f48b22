/*
 * Keeps a window's commands in step with its state. The constructor puts named actions on the
 * window; facts() then gathers a snapshot of model, page and window, and validateWindowCommand()
 * turns it into enabled or disabled for each command. refresh() applies that to the actions,
 * called by the tracker and by the full-screen and sheet signals. The sidebar's tab menus use the
 * same rules through allowsTabItem(). Handlers such as closeTab() ask again when they run, and the
 * move actions carry their tab in their parameter.
 */
#include "shell/app/WindowMenus.hpp"

#include <giomm/simpleaction.h>
#include <gtkmm/root.h>

#include <array>
#include <tuple>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::app {

namespace {

using velmora_interface::ZoomDirection;

// A pin or unpin runs to its end; then the window shows the page now in front.
base::Task<void> pinThenShow(base::Task<bool> work, window::BrowserViewController& browser) {
  // The bool result is not looked at: the active page is shown again whether or not the pin or
  // unpin reports success.
  co_await std::move(work);
  browser.showActivePage();
}

// Every window command with its action on the window ("win.…").
constexpr std::array<std::pair<const char*, WindowCommand>, 31> commandActions{{
    // Enabled but while a page fills the screen.
    {"new-tab", WindowCommand::other},
    {"edit-address", WindowCommand::other},
    {"new-folder", WindowCommand::other},
    {"close-tab", WindowCommand::closeTab},
    {"copy-address", WindowCommand::copyAddress},
    {"duplicate-tab", WindowCommand::duplicateTab},
    {"close-other-tabs", WindowCommand::closeOtherTabs},
    {"wake-all-tabs", WindowCommand::wakeAllTabs},
    {"pin-tab", WindowCommand::pinTab},
    {"rest-tab", WindowCommand::restTab},
    {"find-in-page", WindowCommand::findInPage},
    {"find-next", WindowCommand::findNext},
    {"find-previous", WindowCommand::findPrevious},
    {"show-next-tab", WindowCommand::showNextTab},
    {"show-previous-tab", WindowCommand::showPreviousTab},
    {"go-back", WindowCommand::goBack},
    {"go-forward", WindowCommand::goForward},
    {"reload-page", WindowCommand::reloadPage},
    {"reload-without-content-blockers", WindowCommand::reloadWithoutContentBlockers},
    {"stop-loading", WindowCommand::stopLoading},
    {"zoom-in", WindowCommand::zoomIn},
    {"zoom-out", WindowCommand::zoomOut},
    {"actual-size", WindowCommand::actualSize},
    {"save-page-as", WindowCommand::savePageAs},
    {"print-page", WindowCommand::printPage},
    {"toggle-full-screen", WindowCommand::toggleFullScreen},
    {"toggle-sidebar", WindowCommand::toggleSidebar},
    {"show-next-nest", WindowCommand::showNextNest},
    {"show-previous-nest", WindowCommand::showPreviousNest},
    {"new-nest", WindowCommand::newNest},
    {"edit-nests", WindowCommand::editNests},
}};

}  // namespace

WindowMenus::WindowMenus(window::BrowserWindowController& controller, Services services)
    : controller_(controller), services_(std::move(services)) {
  // The actions go in before anything that can call refresh(), which finds them by name and skips
  // those that are not there.
  install();
  tracker_.emplace([this] { refresh(); });
  // Full screen is a property of the GTK window and not of the model, so its own change signal has
  // to call refresh().
  fullScreen_ = controller_.window().property_fullscreened().signal_changed().connect([this] { refresh(); });
  // Saving and printing wait for the window's sheets to end.
  sheetsEnded_ = requests::WindowSheets::of(controller_.window()).signalEnded().connect([this] { refresh(); });
  // The sidebar's tab menus follow the same rules for the tab they open on.
  controller_.browser().setTabMenuCheck(
      [this](sidebar::TabMenuItem item, browser::TabId tab) { return allowsTabItem(item, tab); });
}

WindowMenus::~WindowMenus() {
  // The check and both signal handlers hold `this`, so they are taken back here; otherwise a menu
  // opened or a sheet ended later would call into a destroyed object.
  controller_.browser().setTabMenuCheck({});
  fullScreen_.disconnect();
  sheetsEnded_.disconnect();
}

// Gathers what the command rules need. The target facts (address, pin, rest, other tabs) are about
// `about` when it is given, else about the active tab; full screen and find words come from the
// active tab either way. With tab 3 active and a menu opened on tab 7, targetCanPin is about 7 and
// hasFindWords about 3.
WindowFacts WindowMenus::facts(std::optional<browser::TabId> about) const {
  const browser::BrowserModel& model = controller_.model();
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
  // Without a tab these facts keep the defaults of WindowFacts, and hasTarget is false.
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
  // Asked anew for each snapshot, as the content blockers may become ready after the window
  // opened.
  facts.canReloadWithoutContentBlockers = model.canReloadWithoutContentBlockers(
      services_.contentBlockersReady() ? browser::ContentBlocking::on : browser::ContentBlocking::off);
  facts.canZoomIn = model.canZoom(ZoomDirection::in);
  facts.canZoomOut = model.canZoom(ZoomDirection::out);
  facts.canZoomToActualSize = model.canZoom(ZoomDirection::actual);
  facts.canPrintPage = controller_.browser().canPrintPage();
  facts.windowInFullScreen = controller_.window().property_fullscreened().get_value();
  facts.sidebarHidden = controller_.browser().isSidebarHidden();
  // A window may have no nests service; the nest facts then keep their defaults.
  if (services_.nests != nullptr) {
    facts.nests = services_.nests->list().size();
    facts.nestsEditable = services_.nests->isEditable();
  }
  return facts;
}

// Judges a sidebar menu item by the tab its menu opened on, not by the active tab. The item is
// translated to its window command, so both menus follow one set of rules; an item without an
// entry in the table is allowed.
bool WindowMenus::allowsTabItem(sidebar::TabMenuItem item, browser::TabId tab) const {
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
  for (const auto& [known, command] : kCommands) {
    if (known == item) return validateWindowCommand(command, facts(tab)).enabled;
  }
  return true;
}

// Takes one snapshot and judges every listed command by it, so all actions agree on the same
// state. An action is looked up by name each time, which also reaches those that other code put on
// the window, such as "go-back", which install() does not add. A name with no action, or one that
// is not a SimpleAction, is passed over.
void WindowMenus::refresh() {
  const WindowFacts now = facts();
  auto& window = controller_.window();
  for (const auto& [name, command] : commandActions) {
    if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window.lookup_action(name)))
      action->set_enabled(validateWindowCommand(command, now).enabled);
  }
}

void WindowMenus::install() {
  auto& window = controller_.window();
  const auto add = [&window](const char* name, std::function<void()> run) {
    // Adding an action under a name already in use would replace the earlier one, so an action
    // that is already on the window stays and this handler is dropped.
    if (!window.lookup_action(name)) window.add_action(name, std::move(run));
  };
  add("close-tab", [this] { closeTab(); });
  add("close-other-tabs", [this] { closeOtherTabs(); });
  add("copy-address", [this] { copyAddress(); });
  add("duplicate-tab", [this] { duplicateTab(); });
  add("wake-all-tabs", [this] { wakeAllTabs(); });
  add("pin-tab", [this] { pinTab(); });
  add("reload-without-content-blockers", [this] {
    if (allowed(WindowCommand::reloadWithoutContentBlockers)) controller_.model().reloadWithoutContentBlockers();
  });
  // No tab is given, so the folder starts without one; kNewFolderWithTab is the action that passes
  // a tab.
  add("new-folder", [this] { newFolder(std::nullopt); });
  add("zoom-in", [this] { zoom(ZoomDirection::in); });
  add("zoom-out", [this] { zoom(ZoomDirection::out); });
  add("actual-size", [this] { zoom(ZoomDirection::actual); });
  add("toggle-full-screen", [this] {
    if (!allowed(WindowCommand::toggleFullScreen)) return;
    auto& shown = controller_.window();
    // The direction comes from the window's present state rather than a flag kept here, so the
    // command stays right when the desktop changes full screen by itself.
    if (shown.property_fullscreened().get_value()) {
      shown.unfullscreen();
    } else {
      shown.fullscreen();
    }
  });
  // "minimize" and "close" are not in commandActions, so refresh() leaves them enabled at all
  // times.
  add("minimize", [this] { controller_.window().minimize(); });
  add("close", [this] { controller_.window().close(); });
  installMoves();
}

void WindowMenus::installMoves() {
  auto& window = controller_.window();
  using FolderTarget = std::tuple<guint64, guint64>;
  using NestTarget = std::tuple<guint64, Glib::ustring>;
  // Makes an action whose parameter has the same type as its state, which lets a menu mark the
  // item whose target equals the state. The starting mark for tab 0 supplies that type. As a
  // handler is connected to activate, choosing an item does not change the state by itself;
  // fillMoveMenus() sets it.
  const auto stateful = [&window](const char* name, const Glib::VariantBase& mark,
                                  std::function<void(const Glib::VariantBase&)> run) {
    if (window.lookup_action(name)) return;
    auto action = Gio::SimpleAction::create(name, mark.get_type(), mark);
    action->signal_activate().connect(std::move(run));
    window.add_action(action);
  };
  // Each handler checks the tab and its target again: the menu may have been filled before a change.
  stateful(kMoveTabToFolder, folderMark(0, std::nullopt), [this](const Glib::VariantBase& value) {
    const auto [tab, folder] = Glib::VariantBase::cast_dynamic<Glib::Variant<FolderTarget>>(value).get();
    auto& model = controller_.model();
    // The parameter names both ends: (12, 5) asks for tab 12 in folder 5, and nothing moves when
    // either has gone since the menu was filled.
    if (!model.tab(tab) || !model.folder(folder)) return;
    model.moveTabToFolder(tab, folder);
  });
  stateful(kMoveTabToNest, nestMark(0, std::nullopt), [this](const Glib::VariantBase& value) {
    const auto [tab, nest] = Glib::VariantBase::cast_dynamic<Glib::Variant<NestTarget>>(value).get();
    if (controller_.model().tab(tab)) controller_.browser().moveTabToNest(tab, nest.raw());
  });
  // These actions take only a tab id and have no state, as there is no choice to mark. The handler
  // copies `run`, since it outlives this call; `window` is used by reference only while the action
  // is added.
  const auto byTab = [&window](const char* name, std::function<void(browser::TabId)> run) {
    if (window.lookup_action(name)) return;
    window.add_action_with_parameter(name, Glib::VARIANT_TYPE_UINT64, [run](const Glib::VariantBase& value) {
      run(Glib::VariantBase::cast_dynamic<Glib::Variant<guint64>>(value).get());
    });
  };
  byTab(kNewFolderWithTab, [this](browser::TabId tab) {
    if (controller_.model().tab(tab)) newFolder(tab);
  });
  byTab(kRemoveFromFolder, [this](browser::TabId tab) {
    if (controller_.model().tab(tab)) controller_.model().removeFromFolder(tab);
  });
}

// Fills both menus for the tab active now and marks where that tab is. The tab's id is handed to
// the fill functions, so the menus must be filled again once another tab is active.
void WindowMenus::fillMoveMenus(Gio::Menu& folders, Gio::Menu& nests) {
  const browser::BrowserModel& model = controller_.model();
  const auto tab = model.activeTabID();
  std::vector<FolderChoice> folderChoices;
  for (const browser::Folder& folder : model.folders()) folderChoices.push_back({folder.id, folder.name});
  // None both when no tab is active and when the active tab is in no folder.
  const auto holding = tab ? model.folderOfTab(*tab) : std::nullopt;
  fillFolderMenu(folders, tab, folderChoices, holding);
  std::vector<NestChoice> nestChoices;
  if (services_.nests != nullptr)
    for (const Nest& nest : services_.nests->list()) nestChoices.push_back({nest.id, nest.name});
  fillNestMenu(nests, tab, nestChoices);
  // The lists are filled even without an active tab, but there is then nothing to mark, so the
  // actions keep their last state.
  if (!tab) return;
  auto& window = controller_.window();
  // Setting the state moves only the mark, without running the move handler. With tab 12 in folder
  // 5 the mark is made from 12 and 5.
  if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window.lookup_action(kMoveTabToFolder)))
    action->set_state(folderMark(*tab, holding));
  if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window.lookup_action(kMoveTabToNest)))
    action->set_state(nestMark(*tab, model.nestOfTab(*tab)));
}

// The tab commands of the main menu and their keys are the window's own, about the active tab.
void WindowMenus::closeTab() {
  // The active tab's id is dereferenced below with no check of its own, so this command and the
  // ones after it rely on `allowed` refusing them when no tab is active.
  if (!allowed(WindowCommand::closeTab)) return;
  controller_.browser().closeTab(*controller_.model().activeTabID(), sidebar::SidebarWindow::WakesNext::yes,
                                 sidebar::SidebarWindow::RecordsClosed::yes);
}

void WindowMenus::closeOtherTabs() {
  if (allowed(WindowCommand::closeOtherTabs)) controller_.browser().closeOtherTabs(*controller_.model().activeTabID());
}

void WindowMenus::copyAddress() {
  if (allowed(WindowCommand::copyAddress)) controller_.browser().copyTabAddress(*controller_.model().activeTabID());
}

void WindowMenus::duplicateTab() {
  if (allowed(WindowCommand::duplicateTab)) controller_.browser().duplicateTab(*controller_.model().activeTabID());
}

void WindowMenus::wakeAllTabs() {
  if (!allowed(WindowCommand::wakeAllTabs)) return;
  const int woken = controller_.model().wakeAllTabs();
  log::tabs.info("Woke {} resting tabs", woken);
  controller_.browser().showActivePage();
}

// One command does both directions: a tab that is a pinned copy is unpinned, any other is pinned.
// Without the pinned-tabs service it does nothing.
void WindowMenus::pinTab() {
  if (!allowed(WindowCommand::pinTab) || services_.pinnedTabs == nullptr) return;
  auto& model = controller_.model();
  // The id is taken before the work starts, so changing tabs while it runs does not change which
  // tab is pinned.
  const browser::TabId id = *model.activeTabID();
  auto& pins = controller_.browser().pinnedWindow().pinnedModel();
  if (model.isPinnedCopy(id)) {
    base::spawn(pinThenShow(services_.pinnedTabs->unpin(id, pins, std::nullopt), controller_.browser()), lifetime_);
  } else {
    base::spawn(pinThenShow(services_.pinnedTabs->pin(id, pins, std::nullopt), controller_.browser()), lifetime_);
  }
}

// Makes the folder first, with `tab` when one is given, and only then offers its name for editing.
// With the sidebar hidden there is no row to edit, so the folder keeps the name the model gave it.
void WindowMenus::newFolder(std::optional<browser::TabId> tab) {
  auto& model = controller_.model();
  const browser::FolderId folder = model.newFolder(tab);
  log::tabs.info("Made a folder");
  auto& browser = controller_.browser();
  if (browser.isSidebarHidden()) return;
  // The new folder's name is edited in place; the page gets the keyboard back when the edit leaves
  // it nowhere.
  browser.closeCommandBar(window::RestoresFocus::no);
  if (auto* nests = browser.nests()) nests->closePanel();
  // The edit may end after the window has gone, so the callback holds the browser weakly and does
  // nothing once it can't be locked.
  std::weak_ptr<window::BrowserViewController> weak = browser.weak_from_this();
  browser.sidebar().renameFolder(folder, [weak, folder](std::optional<std::string> name) {
    auto self = weak.lock();
    if (!self) return;
    // An edit that ends without a name leaves the folder's present name.
    if (name) self->model().renameFolder(folder, *name);
    // Focus moves to the page only when no widget holds it, so a field the user clicked to end the
    // edit keeps the keyboard. The root is null when the view is no longer in a window.
    if (auto* root = self->root().get_root(); root != nullptr && root->get_focus() == nullptr) self->focusPage();
  });
}

// Picks the command whose rule guards the direction, so the keys and menu obey the same limits as
// the enabled state; any direction but in or out counts as actual size.
void WindowMenus::zoom(ZoomDirection direction) {
  const auto command = direction == ZoomDirection::in    ? WindowCommand::zoomIn
                       : direction == ZoomDirection::out ? WindowCommand::zoomOut
                                                         : WindowCommand::actualSize;
  if (allowed(command)) controller_.browser().zoom(direction);
}

}  // namespace velmora::app
