/*
 * Builds a window around its view controller and takes both down in a fixed order. `open`
 * constructs, places and shows; a close request then either hides the window whole or runs the
 * closing callbacks, tears the browser down and hands over to `onClose`. The destructor does what
 * is left, with `tornDown_` telling it whether the browser was already torn down.
 */
#include "shell/window/BrowserWindowController.hpp"

#include "shell/window/IsolatedTitle.hpp"

namespace velmora::window {

std::unique_ptr<BrowserWindowController> BrowserWindowController::open(Gtk::Application* application,
                                                                       WindowServices services, WindowOpening opening,
                                                                       WindowPlacement placement) {
  // The constructor is private, which `std::make_unique` cannot reach. Size and state are set
  // before `show` so that the window first appears with them.
  std::unique_ptr<BrowserWindowController> controller(
      new BrowserWindowController(std::move(services), std::move(opening)));
  if (application != nullptr) application->add_window(*controller->window_);
  if (placement.size) controller->window_->set_default_size(placement.size->width, placement.size->height);
  if (placement.state == WindowState::maximized) controller->window_->maximize();
  controller->show();
  return controller;
}

BrowserWindowController::BrowserWindowController(WindowServices services, WindowOpening opening)
    : window_(std::make_unique<BrowserWindow>()),
      browser_(BrowserViewController::create(std::move(services), std::move(opening))) {
  window_->setContent(browser_->root());
  actions_ = std::make_unique<WindowActions>(*window_, *browser_);
  installActions();
  title_ = std::make_unique<base::Tracker>([this] { applyTitle(); });
  // A window that loses key status closes its command bar, giving focus back.
  activeChanged_ = window_->property_is_active().signal_changed().connect([this] {
    if (!window_->is_active()) browser_->closeCommandBar(RestoresFocus::yes);
  });
  // Connected ahead of GTK's default handler, which would destroy the window; answering true keeps
  // it from running.
  window_->signal_close_request().connect(sigc::mem_fun(*this, &BrowserWindowController::closeRequested), false);
}

// What the features kept goes first, while window, actions and browser still exist. The focus
// handler is disconnected and the actions and title dropped before the teardown, as all of them
// call into the browser.
BrowserWindowController::~BrowserWindowController() {
  dropKept();
  activeChanged_.disconnect();
  actions_.reset();
  title_.reset();
  if (!tornDown_) browser_->tearDown();
  window_->unset_child();
  window_->destroy();
}

void BrowserWindowController::show() {
  window_->present();
  browser_->viewWillAppear();
}

void BrowserWindowController::dropKept() { kept_.clear(); }

std::vector<std::string_view> BrowserWindowController::emptyPlaces() {
  std::vector<std::string_view> empty;
  if (!browser_->hasCommandBar()) empty.emplace_back("command bar");
  if (browser_->nests() == nullptr) empty.emplace_back("Nests");
  if (!browser_->sidebar().hasMeter()) empty.emplace_back("memory meter");
  if (!browser_->sidebar().hasDownloads()) empty.emplace_back("Downloads row");
  if (browser_->layers().historyPage() == nullptr) empty.emplace_back("history page");
  return empty;
}

// When the window only hides, no closing callback runs and `tornDown_` stays false, so `show` can
// bring it back.
bool BrowserWindowController::closeRequested() {
  if (beforeClose() == Closing::hides) {
    window_->set_visible(false);
    return true;
  }
  for (const auto& closing : closing_) closing();
  if (!std::exchange(tornDown_, true)) browser_->tearDown();
  // The window is not destroyed here: it goes when its controller goes, which `onClose` may free
  // at once, so nothing of the controller is touched after it.
  window_->set_visible(false);
  onClose();
  return true;
}

// Without an active tab, or while its title is empty, the window is called "Velmora".
void BrowserWindowController::applyTitle() {
  const auto tab = browser_->model().activeTab();
  std::string title = "Velmora";
  if (tab) {
    const std::string shown = tab->title();
    if (!shown.empty()) title = isolatedTitle(shown);
  }
  window_->applyTitle(title);
}

}  // namespace velmora::window
