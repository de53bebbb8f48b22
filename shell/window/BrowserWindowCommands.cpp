/*
 * Binds action names such as "close-tab" to handlers, so that activating one ends in a call on the
 * view controller, its model or the window. `installActions` runs once, from the controller's
 * constructor after `actions_` is made, and finishes by adding the move commands. Those take the
 * tab, and where there is one the target, from the activation's parameter, while the commands
 * about the active tab look it up as they run. `fillMoveMenus` carries data the other way, from
 * the model into the menus and into the state of the Nest action.
 */
#include <giomm/simpleaction.h>
#include <gtkmm/root.h>

#include <tuple>

#include "shell/base/Log.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/ModelPageActions.hpp"
#include "shell/window/MoveMenus.hpp"

// The window's own commands: registered on its actions, each checked again before it acts.
namespace velmora::window {

namespace {

using velmora_interface::ZoomDirection;

}  // namespace

// The handlers capture `this` or a plain reference to the browser and keep neither alive. That
// holds because the controller's destructor resets `actions_` before it tears the browser down and
// before its members go.
void BrowserWindowController::installActions() {
  BrowserViewController& browser = *browser_;
  WindowActions& actions = *actions_;
  actions.add("show-next-tab", [&browser] { browser.showAdjacentTab(velmora_interface::TabStep::next); });
  actions.add("show-previous-tab", [&browser] { browser.showAdjacentTab(velmora_interface::TabStep::previous); });
  actions.add("find-in-page", [&browser] { browser.findInPage(); });
  actions.add("find-next", [&browser] { browser.find().next(); });
  actions.add("find-previous", [&browser] { browser.find().previous(); });
  actions.add("rest-tab", [&browser] { browser.resting().restActive(); });
  actions.add("toggle-sidebar", [&browser] { browser.setSidebarHidden(!browser.isSidebarHidden()); });
  actions.add("new-tab", [&browser] { browser.openCommandBar(CommandBarPurpose::newTab); });
  actions.add("edit-address", [&browser] { browser.openCommandBar(CommandBarPurpose::thisTab); });
  actions.add("go-back", [&browser] { browser.goBack(); });
  actions.add("go-forward", [&browser] { ModelPageActions(browser.model()).goForward(); });
  actions.add("reload-page", [&browser] { ModelPageActions(browser.model()).reload(); });
  actions.add("stop-loading", [&browser] { ModelPageActions(browser.model()).stopLoading(); });
  actions.add("save-page-as", [&browser] { browser.saving().savePageAs(); });
  actions.add("print-page", [&browser] { browser.saving().printPage(); });
  // The tab commands of the main menu and their keys are the window's own, about the active tab.
  actions.add("close-tab", [this] { closeTab(); });
  // The ID is read inside the handler, so the command concerns the tab that is active at the
  // activation, not the one active when the action was registered.
  actions.add("close-other-tabs", [&browser] { browser.closeOtherTabs(*browser.model().activeTabID()); });
  actions.add("copy-address", [&browser] { browser.copyTabAddress(*browser.model().activeTabID()); });
  actions.add("duplicate-tab", [&browser] { browser.duplicateTab(*browser.model().activeTabID()); });
  actions.add("wake-all-tabs", [this] { wakeAllTabs(); });
  actions.add("pin-tab", [this] { pinTab(); });
  actions.add("reload-without-content-blockers", [&browser] { browser.model().reloadWithoutContentBlockers(); });
  actions.add("new-folder", [this] { newFolder(std::nullopt); });
  actions.add("zoom-in", [&browser] { browser.zoom(ZoomDirection::in); });
  actions.add("zoom-out", [&browser] { browser.zoom(ZoomDirection::out); });
  actions.add("actual-size", [&browser] { browser.zoom(ZoomDirection::actual); });
  actions.add("toggle-full-screen", [this] { toggleFullScreen(); });
  actions.add("show-web-inspector", [&browser] { browser.showWebInspector(); });
  actions.add("minimize", [this] { window_->minimize(); });
  actions.add("close", [this] { window_->close(); });
  installMoves();
}

void BrowserWindowController::installMoves() {
  using FolderTarget = std::tuple<guint64, guint64>;
  using NestTarget = std::tuple<guint64, Glib::ustring>;
  // The mark gives the action both its parameter type and its first state. Sharing one type lets
  // GTK show a menu item as chosen when the item's target equals the state.
  const auto stateful = [this](const char* name, const Glib::VariantBase& mark,
                               std::function<void(const Glib::VariantBase&)> run) {
    // With a handler connected to activate, GIO no longer turns an activation into a state change
    // by itself, so running a move does not shift the mark; that takes a `set_state`.
    auto action = Gio::SimpleAction::create(name, mark.get_type(), mark);
    action->signal_activate().connect(std::move(run));
    actions_->add(action);
  };
  // Each handler checks the tab and its target again: the menu may have been filled before a change.
  stateful(kMoveTabToFolder, folderMark(0, std::nullopt), [this](const Glib::VariantBase& value) {
    // The target is a pair of tab and folder IDs: (7, 3) moves tab 7 into folder 3, and does
    // nothing if the model has lost either of them since the menu was filled.
    const auto [tab, folder] = Glib::VariantBase::cast_dynamic<Glib::Variant<FolderTarget>>(value).get();
    auto& shown = model();
    if (!shown.tab(tab) || !shown.folder(folder)) return;
    shown.moveTabToFolder(tab, folder);
  });
  stateful(kMoveTabToNest, nestMark(0, std::nullopt), [this](const Glib::VariantBase& value) {
    const auto [tab, nest] = Glib::VariantBase::cast_dynamic<Glib::Variant<NestTarget>>(value).get();
    // Only the tab is looked up here; the Nest's ID is passed on as the raw string from the menu
    // item's target.
    if (model().tab(tab)) browser_->moves().moveTabToNest(tab, nest.raw());
  });
  const auto byTab = [this](const char* name, std::function<void(browser::TabId)> run) {
    auto action = Gio::SimpleAction::create(name, Glib::VARIANT_TYPE_UINT64);
    // `run` is captured by value because the handler outlives this call, and with it the
    // parameter.
    action->signal_activate().connect([run](const Glib::VariantBase& value) {
      run(Glib::VariantBase::cast_dynamic<Glib::Variant<guint64>>(value).get());
    });
    actions_->add(action);
  };
  byTab(kNewFolderWithTab, [this](browser::TabId tab) {
    if (model().tab(tab)) newFolder(tab);
  });
  byTab(kRemoveFromFolder, [this](browser::TabId tab) {
    if (model().tab(tab)) model().removeFromFolder(tab);
  });
}

// Both menus are filled even without an active tab; in that case the Nest action keeps the state
// it had. With a tab, its state becomes the pair of that tab and its Nest.
void BrowserWindowController::fillMoveMenus(Gio::Menu& folders, Gio::Menu& nests) {
  const browser::BrowserModel& shown = model();
  const auto tab = shown.activeTabID();
  browser_->moves().fillFolderMenu(folders, tab);
  fillNestMenu(nests, tab, actions_->sources().nests());
  if (!tab) return;
  // The window's lookup returns the general action interface, which has no `set_state`, hence the
  // cast; the mark is skipped if the action is not there or is of another kind.
  if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window_->lookup_action(kMoveTabToNest)))
    action->set_state(nestMark(*tab, shown.nestOfTab(*tab)));
}

void BrowserWindowController::closeTab() {
  browser_->closeTab(*model().activeTabID(), sidebar::SidebarWindow::WakesNext::yes,
                     sidebar::SidebarWindow::RecordsClosed::yes);
}

// The model wakes the tabs first, and only then is the view asked to show the active page, so that
// it works from the tabs' new state.
void BrowserWindowController::wakeAllTabs() {
  const int woken = model().wakeAllTabs();
  log::tabs.info("Woke {} resting tabs", woken);
  browser_->showActivePage();
}

void BrowserWindowController::pinTab() { browser_->togglePin(*model().activeTabID()); }

void BrowserWindowController::toggleFullScreen() {
  // The state is read from the window rather than from a flag kept here, so the toggle is still
  // right after the desktop itself has changed full screen.
  if (window_->property_fullscreened().get_value()) {
    window_->unfullscreen();
  } else {
    window_->fullscreen();
  }
}

// The folder is made before anything on screen is considered, so it exists whether or not the user
// goes on to name it.
void BrowserWindowController::newFolder(std::optional<browser::TabId> tab) {
  const browser::FolderId folder = model().newFolder(tab);
  log::tabs.info("Made a folder");
  auto& browser = *browser_;
  // With the sidebar hidden there is no row to edit, and the folder keeps the name the model gave
  // it.
  if (browser.isSidebarHidden()) return;
  // The new folder's name is edited in place; the page gets the keyboard back when the edit leaves
  // it nowhere.
  browser.closeCommandBar(RestoresFocus::no);
  if (auto* nests = browser.nests()) nests->closePanel();
  // The edit can end after the window's view has gone. A weak pointer lets the callback notice
  // that and return, without keeping the view alive for as long as the edit lasts.
  std::weak_ptr<BrowserViewController> weak = browser.weak_from_this();
  browser.sidebar().renameFolder(folder, [weak, folder](std::optional<std::string> name) {
    auto self = weak.lock();
    if (!self) return;
    if (name) self->model().renameFolder(folder, *name);
    // Focus goes to the page only when no widget has it, so a control the user moved to during the
    // edit keeps the keyboard. The root is null when the view is no longer in a window.
    if (auto* root = self->root().get_root(); root != nullptr && root->get_focus() == nullptr) self->focusPage();
  });
}

}  // namespace velmora::window
