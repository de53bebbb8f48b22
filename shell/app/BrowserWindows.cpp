/*
 * Owns the open browser windows and carries out what the launch asks of them. Every window goes
 * through open(), which stores it, registers it with the run, attaches the features and sets its
 * close hooks. When one closes, forgetWindow moves it from windows_ to closing_, and an idle turn
 * destroys it, since its own signal is still running. Callbacks left for a later turn check a
 * token of lifetime_ before touching this object. Methods answering bool return false when there
 * is no window to act on.
 */
#include "shell/app/BrowserWindows.hpp"

#include <fmt/ranges.h>
#include <glibmm/main.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <algorithm>

#include "interface/types/SessionRecords.hpp"
#include "shell/app/WindowFeatures.hpp"
#include "shell/base/LaunchStage.hpp"
#include "shell/base/Log.hpp"
#include "shell/browser/SessionKey.hpp"
#include "shell/kit/ControlTooltip.hpp"
#include "shell/kit/MenuFocusReturn.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/run/Run.hpp"
#include "shell/run/StorageNotices.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"
#include "shell/setup/attach/AttachToApplication.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/WindowServices.hpp"

namespace velmora::app {

namespace {

// Texts that do not parse are dropped and the rest keep their order, so the result may be shorter
// than the input, or empty.
std::vector<browser::Url> parsedUrls(const std::vector<std::string>& urls) {
  std::vector<browser::Url> parsed;
  for (const std::string& text : urls) {
    if (auto url = browser::Url::parse(text)) parsed.push_back(*std::move(url));
  }
  return parsed;
}

}  // namespace

BrowserWindows::BrowserWindows(Gtk::Application& application, run::Run& run, MainMenu& menu, Hooks hooks)
    : application_(application), run_(run), menu_(menu), hooks_(std::move(hooks)) {}

// The windows go here, while the hooks, visibility_ and lifetime_ their callbacks may use still
// exist.
BrowserWindows::~BrowserWindows() {
  windows_.clear();
  closing_.clear();
}

// ---- The launch tail.

base::Task<void> BrowserWindows::loadNests() { co_await run_.loadNests(); }

base::Task<void> BrowserWindows::loadSiteZoom() { co_await run_.loadSiteZoom(); }

base::Task<void> BrowserWindows::loadPinnedTabs() { co_await run_.loadPinnedTabs(); }

base::Task<std::vector<velmora_interface::RestoredWindow>> BrowserWindows::restoreSession() {
  co_return co_await run_.restoreSession();
}

void BrowserWindows::openRestoredWindows(std::vector<velmora_interface::RestoredWindow> restored, RestoredThen then) {
  // firstWindows plans what to open; each entry either indexes a record in restored or stands for
  // a window without one. With two entries and only the second marked as given, the first opens
  // just its own tabs, and the addresses, reopened tab or new tab go to the second.
  for (const sessions::FirstWindow& first : sessions::firstWindows(restored)) {
    const bool follows = first.followUp == sessions::FollowUp::given;
    std::vector<browser::Url> urls;
    if (follows && then.kind == RestoredThen::Kind::addresses) urls = parsedUrls(then.urls);
    window::WindowOpening opening = window::WindowOpening::startPage();
    if (first.restored) {
      // The record is copied into the closure, so the opening does not depend on this function's
      // vector.
      auto record = restored[*first.restored];
      opening = window::WindowOpening::restored(
          [record](browser::BrowserModel& model) { sessions::restoreLists(model, record); }, std::move(urls));
    } else {
      opening = window::WindowOpening::addresses(std::move(urls));
    }
    window::WindowPlacement placement;
    placement.size = window::WindowPlacement::Size{first.size.width, first.size.height};
    if (first.maximized) placement.state = window::WindowState::maximized;
    auto& controller = open(std::move(opening), placement);
    if (!follows) continue;
    if (then.kind == RestoredThen::Kind::reopen && then.closed) {
      // A reopened tab needs a model to land in, so the window is opened first and the tab is put
      // back afterwards.
      sessions::reopenClosedTab(controller.model(), *then.closed, controller.model().nestID());
    } else if (then.kind == RestoredThen::Kind::newTab) {
      controller.browser().openCommandBar(window::CommandBarPurpose::newTab);
    }
  }
}

void BrowserWindows::makeWindow(WindowRequest request) {
  switch (request.kind) {
    case WindowRequest::Kind::addresses:
      open(window::WindowOpening::addresses(parsedUrls(request.urls)));
      return;
    case WindowRequest::Kind::startPage:
      open(window::WindowOpening::startPage());
      return;
    case WindowRequest::Kind::newTab:
      open(window::WindowOpening::newTab());
      return;
    case WindowRequest::Kind::reopened: {
      // Without a closed tab in the request this remains a plain start page.
      auto& controller = open(window::WindowOpening::startPage());
      if (request.closed) sessions::reopenClosedTab(controller.model(), *request.closed, controller.model().nestID());
      return;
    }
  }
}

// Opens a window and returns a reference that stays valid until the window is forgotten: windows_
// holds pointers, so growth of the vector moves those and not the controllers.
window::BrowserWindowController& BrowserWindows::open(window::WindowOpening opening,
                                                      window::WindowPlacement placement) {
  windows_.push_back(
      window::BrowserWindowController::open(&application_, run_.windowServices(), std::move(opening), placement));
  window::BrowserWindowController* made = windows_.back().get();
  run_.windows.add(*made);
  attachFeatures(*made, run_, application_);
  // Reports places that are still empty once every feature has attached, so this check has to
  // follow attachFeatures.
  if (const auto empty = made->emptyPlaces(); !empty.empty())
    log::app.fault("window: no feature filled its {}", fmt::join(empty, ", "));
  made->onClose = [this, made] { forgetWindow(made); };
  // Windows that are merely hidden do not count. With three windows, one of them hidden, closing a
  // visible one lets it go, but closing the other visible one then asks lastWindowClosing.
  made->beforeClose = [this, made] {
    const bool othersShown = std::ranges::any_of(
        windows_, [made](const auto& open) { return open.get() != made && open->window().get_visible(); });
    return othersShown ? window::BrowserWindowController::Closing::goes : hooks_.lastWindowClosing();
  };
  addMenuButtons(*made);
  visibility_.follow(made->window());
  // The commands are checked only when the window is complete, since validation may read the new
  // window's actions.
  hooks_.commandsChanged();
  return *made;
}

// Takes a closing window out of use at once but destroys it later. The visibility and run entries
// are removed while the controller is still alive, because both calls need it. A second call for
// the same window finds nothing and returns.
void BrowserWindows::forgetWindow(window::BrowserWindowController* controller) {
  const auto at = std::find_if(windows_.begin(), windows_.end(),
                               [controller](const auto& open) { return open.get() == controller; });
  if (at == windows_.end()) return;
  // The turns below may come after the run's windows went (a test ends its run at once).
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive.expired()) hooks_.commandsChanged();
  });
  visibility_.forget(controller->window());
  run_.windows.remove(*controller);
  controller->dropKept();
  // The window is in the middle of its own close signal: it goes at the next turn.
  closing_.push_back(std::move(*at));
  // The move above left a null pointer in this slot, so nothing may walk windows_ before the slot
  // is erased.
  windows_.erase(at);
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive.expired()) closing_.clear();
  });
  // This runs within the close, while the controller still waits in closing_, so hasClosing()
  // answers true to the hook.
  if (windows_.empty()) hooks_.noWindowLeft();
}

// Counts only the windows it brings back: with three windows, two of them hidden, the answer is 2.
std::size_t BrowserWindows::showHidden() {
  std::size_t shown = 0;
  for (auto& open : windows_) {
    if (open->window().get_visible()) continue;
    open->show();
    ++shown;
  }
  return shown;
}

void BrowserWindows::activate() { application_.activate(); }

void BrowserWindows::tellIfStorageClosed() {
  // Without a window the saved-data notice is skipped, yet the waiting damage below is still
  // passed on.
  if (auto* front = run_.preferredWindow()) {
    run::tellAboutSavedData(run_.storage->closedBecause(), run_.storage->movedAside(), front->window());
  }
  // Damage the start's loads met before this window existed is told on it now.
  run_.storage->tellWaitingDamage();
}

void BrowserWindows::startSetupIfDue() { setup::startSetupIfDue(run_); }

void BrowserWindows::logLaunchTime(std::int64_t windows) {
  // If the time since the process started cannot be told, nothing is logged.
  if (const auto ms = base::millisecondsSinceProcessStart())
    log::sessions.notice("opened {} windows {} ms after launch", windows, *ms);
}

void BrowserWindows::startSampler() {
  // The launch may reach this step after a quit has begun, when a new sampler would no longer be
  // wanted.
  if (hooks_.isQuitting()) return;
  // This gives the starting visibility; later changes reach the sampler through the callback in
  // visibility_.
  run_.startSampler(visibility_.isShown());
}

void BrowserWindows::prepareHistorySearch() {
  if (hooks_.isQuitting()) return;
  run_.storage->prepareHistorySearch();
}

// ---- Windows.

bool BrowserWindows::bringsKeptWindowsBack() const { return run_.sessions->keepsLastWindow(); }

// Finds the window whose model the weak pointer belongs to by comparing ownership, not addresses:
// two pointers share an owner when neither orders before the other. An expired pointer matches no
// window, so a tab from a closed window falls back to the preferred one in reopenInWindow.
window::BrowserWindowController* BrowserWindows::owning(const std::weak_ptr<const void>& model) {
  for (auto& open : windows_) {
    const auto own = open->model().lifetime().token();
    if (!model.expired() && !model.owner_before(own) && !own.owner_before(model)) return open.get();
  }
  return nullptr;
}

// Returns true whenever a window exists, even if no text parsed; the window is then only shown.
bool BrowserWindows::openInPreferredWindow(const std::vector<std::string>& urls, Activates activates) {
  auto* window = preferred();
  if (window == nullptr) return false;
  // The window decides whether the first comes forward: never while a sheet waits on it.
  window->browser().openAddresses(parsedUrls(urls), activates == Activates::yes ? browser::Activation::activatesFirst
                                                                                : browser::Activation::keepsActive);
  window->show();
  return true;
}

bool BrowserWindows::appendToPreferredWindow(const std::vector<std::string>& urls) {
  auto* window = preferred();
  if (window == nullptr) return false;
  auto& model = window->model();
  for (const auto& url : parsedUrls(urls)) {
    // Each tab gets a fresh session key and joins the model before its page loads.
    auto tab = model.makeTab(browser::newSessionKey());
    model.appendTab(model.nestID(), tab);
    model.load(url, tab);
  }
  window->show();
  return true;
}

bool BrowserWindows::reopenInWindow(const sessions::ClosedTab& tab) {
  // The window the tab was closed in comes first, then the preferred one. With neither, false
  // leaves the tab to the caller.
  window::BrowserWindowController* target = owning(tab.window);
  if (target == nullptr) target = preferred();
  if (target == nullptr) return false;
  target->show();
  target->browser().reopen(tab);
  return true;
}

// Puts one button in the sidebar and one in the top bar. Both show the same menu model, shared by
// every window, so anything that depends on the window must be filled in again on each opening.
void BrowserWindows::addMenuButtons(window::BrowserWindowController& controller) {
  for (window::PageControls* controls :
       {&controller.browser().sidebarControls(), &controller.browser().topBarControls()}) {
    auto* button = Gtk::make_managed<Gtk::MenuButton>();
    button->set_icon_name("open-menu-symbolic");
    button->set_has_frame(false);
    // The primary menu of the window: F10 opens it, as in GNOME's applications.
    button->set_primary(true);
    button->set_tooltip_text(kit::controlTooltip("Main menu", "F10"));
    // The button shows only an icon, so its name for assistive technology is set here. The C call
    // takes a variable list that must end with -1.
    gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Main menu", -1);
    button->set_menu_model(menu_.model());
    // A click on the button leaves the keyboard focus where it was.
    button->set_focus_on_click(false);
    // The commands' state is checked each time the menu opens.
    if (auto* popover = button->get_popover()) {
      // Read as its items alone, without the toolkit's class names.
      kit::quietMenu(*popover, "Main menu");
      // The window's keys work again however the menu closed.
      controller.keep(std::make_unique<kit::MenuFocusReturn>(controller.window(), *popover));
      // The raw controller pointer is only compared with the entries of windows_ and never
      // followed itself, so a window that has already been forgotten matches nothing.
      popover->signal_show().connect([this, shown = &controller] {
        hooks_.commandsChanged();
        // The move submenus act on the active tab of the window the menu opens from.
        for (auto& open : windows_)
          if (open.get() == shown) open->fillMoveMenus(*menu_.moveToFolderMenu(), *menu_.moveToNestMenu());
      });
    }
    controls->buttons().append(*button);
  }
}

}  // namespace velmora::app
