#include "shell/window/BrowserWindowController.hpp"

#include "shell/window/IsolatedTitle.hpp"

namespace velmora::window {

std::unique_ptr<BrowserWindowController> BrowserWindowController::open(Gtk::Application* application,
                                                                       WindowServices services, WindowOpening opening) {
  std::unique_ptr<BrowserWindowController> controller(
      new BrowserWindowController(std::move(services), std::move(opening)));
  if (application != nullptr) application->add_window(*controller->window_);
  controller->show();
  return controller;
}

BrowserWindowController::BrowserWindowController(WindowServices services, WindowOpening opening)
    : window_(std::make_unique<BrowserWindow>()),
      browser_(BrowserViewController::create(std::move(services), std::move(opening))) {
  window_->setContent(browser_->root());
  installActions();
  title_ = std::make_unique<base::Tracker>([this] { applyTitle(); });
  // A window that loses key status closes its command bar, giving focus back.
  activeChanged_ = window_->property_is_active().signal_changed().connect([this] {
    if (!window_->is_active()) browser_->closeCommandBar(RestoresFocus::yes);
  });
  window_->signal_close_request().connect(sigc::mem_fun(*this, &BrowserWindowController::closeRequested), false);
}

BrowserWindowController::~BrowserWindowController() {
  activeChanged_.disconnect();
  title_.reset();
  if (!tornDown_) browser_->tearDown();
  window_->unset_child();
  window_->destroy();
}

void BrowserWindowController::show() {
  window_->present();
  browser_->viewWillAppear();
}

bool BrowserWindowController::closeRequested() {
  onWillClose();
  if (!std::exchange(tornDown_, true)) browser_->tearDown();
  // The window is not destroyed here: it goes when its controller goes, which `onClose` may free
  // at once, so nothing of the controller is touched after it.
  window_->set_visible(false);
  onClose();
  return true;
}

void BrowserWindowController::applyTitle() {
  const auto tab = browser_->model().activeTab();
  std::string title = "Velmora";
  if (tab) {
    const std::string shown = tab->title();
    if (!shown.empty()) title = isolatedTitle(shown);
  }
  window_->applyTitle(title);
}

void BrowserWindowController::installActions() {
  BrowserViewController& browser = *browser_;
  window_->add_action("show-next-tab", [&browser] { browser.showAdjacentTab(velmora_interface::TabStep::next); });
  window_->add_action("show-previous-tab",
                      [&browser] { browser.showAdjacentTab(velmora_interface::TabStep::previous); });
  window_->add_action("find-in-page", [&browser] { browser.findInPage(); });
  window_->add_action("find-next", [&browser] { browser.findNext(); });
  window_->add_action("find-previous", [&browser] { browser.findPrevious(); });
  window_->add_action("rest-tab", [&browser] { browser.restActiveTab(); });
  window_->add_action("toggle-sidebar", [&browser] { browser.setSidebarHidden(!browser.isSidebarHidden()); });
  window_->add_action("new-tab", [&browser] { browser.openCommandBar(CommandBarPurpose::newTab); });
  window_->add_action("edit-address", [&browser] { browser.openCommandBar(CommandBarPurpose::thisTab); });
  window_->add_action("go-back", [&browser] { browser.goBack(); });
  window_->add_action("go-forward", [&browser] { ModelPageActions(browser.model()).goForward(); });
  window_->add_action("reload-page", [&browser] { ModelPageActions(browser.model()).reload(); });
  window_->add_action("stop-loading", [&browser] { ModelPageActions(browser.model()).stopLoading(); });
  window_->add_action("save-page-as", [&browser] { browser.savePageAs(); });
  window_->add_action("print-page", [&browser] { browser.printPage(); });
}

}  // namespace velmora::window
