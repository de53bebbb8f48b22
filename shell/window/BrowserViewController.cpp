#include "shell/window/BrowserViewController.hpp"

#include <gtkmm/root.h>
#include <gtkmm/settings.h>

#include <stdexcept>

#include "shell/base/Log.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/pages/PageSnapshot.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/sidebar/SidebarWindowHooks.hpp"
#include "shell/window/NativePageSavePanels.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {
namespace {

// Reads the model's and tabs' observable values inside `read`, registering for their changes.
base::Tracker track(std::function<void()> read) { return base::Tracker(std::move(read)); }

}  // namespace

std::shared_ptr<BrowserViewController> BrowserViewController::create(WindowServices services, WindowOpening opening) {
  std::shared_ptr<BrowserViewController> controller(new BrowserViewController(std::move(services), std::move(opening)));
  controller->model_->setPages(controller);
  controller->build();
  controller->open();
  controller->startObserving();
  return controller;
}

BrowserViewController::BrowserViewController(WindowServices services, WindowOpening opening)
    : services_(std::move(services)), opening_(std::move(opening)) {
  // The sidebar's figures and whether it is hidden follow the settings: a window cannot do without them.
  if (services_.settings == nullptr || services_.nests == nullptr)
    throw std::invalid_argument("a browser window needs the settings and the Nests");
  model_ = std::make_unique<browser::BrowserModel>(services_.counters, services_.shownNest());
  if (services_.loginGroups) model_->loginGroups = services_.loginGroups;
  model_->requests().clock = services_.clock;
  model_->setVisitRecording(services_.history);
  model_->setPageFactory(services_.pageFactory);
  if (services_.contentRules) model_->setContentRules(services_.contentRules);
  actions_ = std::make_unique<ModelPageActions>(*model_);
  // The page buttons' Back is the window's, as the menu's is.
  actions_->back = [this] { goBack(); };
  base::untracked([&] { shape_ = services_.shape(); });
  sidebarHidden_ = services_.settings->sidebarHidden.peek();
}

BrowserViewController::~BrowserViewController() {
  // A page on the stage leaves it before the window goes; the pages that leave as the window closes
  // find no stage here.
  if (backstage_) {
    if (services_.hosting) services_.hosting->removeStage(*backstage_);
    pageArea_->remove(*backstage_);
  }
  if (sheets_) sheets_->closeQuestions();
  trackers_.clear();
  fullScreen_.reset();
  resting_->clear();
  // Views go before the pages and controls they show; the history page leaves the page area first.
  layers_.reset();
  commandBar_.reset();
  find_.reset();
  saving_.reset();
  popupNotice_.reset();
  if (overlay_ && announcer_) overlay_->remove_overlay(*announcer_);
  announcer_.reset();
  if (overlay_) overlay_->unset_child();
  overlay_.reset();
  root_.reset();
  // Nothing a page asks reaches the window's parts while the pages go.
  sheets_.reset();
  openedTabs_.reset();
  contextMenu_.reset();
  hosted_.clear();
}

void BrowserViewController::build() {
  sidebarControls_ = std::make_unique<PageControls>(*actions_, shape_, ControlsPlace::sidebar);
  topBarControls_ = std::make_unique<PageControls>(*actions_, shape_, ControlsPlace::topBar);
  sidebar::SidebarViewController::Options options;
  options.shape = shape_;
  // Each awake tab's memory figure shows at the end of its row while the setting is on; read under
  // the list's observation, so that turning it off or on redraws the rows.
  sidebar_ = std::make_unique<sidebar::SidebarViewController>(
      *model_, *services_.nests, [settings = services_.settings] { return settings->perTabMemoryInSidebar.get(); },
      options);
  sidebar_->view().setButtons(&sidebarControls_->buttons());
  sidebar_->view().setAddressField(&sidebarControls_->addressField());
  topBar_ = std::make_unique<TopBarView>(topBarControls_->buttons(), topBarControls_->addressField());
  pageArea_ = std::make_unique<PageArea>();
  backstage_ = std::make_unique<Backstage>();
  pageArea_->add(*backstage_, PageArea::Layer::backstage);
  if (services_.hosting) services_.hosting->addStage(*backstage_);
  loadingBar_ = std::make_unique<LoadingBar>();
  root_ = std::make_unique<BrowserRootView>(sidebar_->view(), *pageArea_, *loadingBar_, *topBar_);
  overlay_ = std::make_unique<Gtk::Overlay>();
  kit::quietContainer(*overlay_);
  overlay_->set_child(*root_);
  announcer_ = std::make_unique<LiveAnnouncer>();
  overlay_->add_overlay(*announcer_);
  fullScreen_ = std::make_unique<FullScreenPresentation>(FullScreenPresentation::Host{
      .root = *root_,
      .overlay = *overlay_,
      .pageArea = *pageArea_,
      .stays = [this](const Gtk::Widget& view) { return &view == announcer_.get(); },
      .focusPage = [this] { focusPage(); },
  });
  popupNotice_ = std::make_unique<PopupNotice>(*model_, *overlay_, *pageArea_);
  auto prompt = std::make_unique<PermissionPromptCard>(
      *model_, *overlay_,
      PermissionPromptCard::Host{
          .clock = clock(),
          .shape = [this] { return shape_; },
          .toplevel = [this] { return toplevel(); },
          .sidebarField = [this]() -> Gtk::Widget& { return sidebarControls_->addressField(); },
          .topBarField = [this]() -> Gtk::Widget& { return topBarControls_->addressField(); },
          .sidebar = [this] { return sidebarHidden_ ? SidebarState::hidden : SidebarState::shown; },
          .focusPage = [this] { focusPage(); },
          .announce = [this](const std::string& text, int priority) { announce(text, priority); },
      });
  sheets_ = std::make_unique<PageRequestSheets>(*model_, std::move(prompt),
                                                PageRequestSheets::Host{
                                                    .toplevel = [this] { return toplevel(); },
                                                    .linkPrograms = services_.linkPrograms,
                                                });
  saving_ = std::make_unique<SaveAndPrint>(
      *model_, SaveAndPrint::Host{
                   .toplevel = [this] { return toplevel(); },
                   .windowHasSheet = [this] { return sheets_->windowHasSheet(); },
                   .watchSheets = [this](Gtk::Window& window) { sheets_->watchSheets(window); },
                   .hostedPage = [this](browser::TabId tab) { return hostedPage(tab); },
                   .savePanels = [this]() -> PageSavePanels& {
                     if (!services_.savePanels) services_.savePanels = std::make_shared<NativePageSavePanels>();
                     return *services_.savePanels;
                   },
               });
  resting_ = std::make_unique<TabResting>(*model_, TabResting::Host{
                                                       .clock = clock(),
                                                       .timers = services_.timers,
                                                       .showActivePage = [this] { showActivePage(); },
                                                       .focusPage = [this] { focusPage(); },
                                                   });
  layers_ = std::make_unique<PageLayers>(
      *model_, *pageArea_,
      PageLayers::Host{
          .shape = [this] { return shape_; },
          .motion = [this] { return motion(); },
          .announce = [this](const std::string& text, int priority) { announce(text, priority); },
          .errorAction = [this](browser::TabId tab,
                                browser::ErrorPage::Action action) { errorPageAction(tab, action); },
      });
  moves_ = std::make_unique<TabMoves>(
      *model_,
      TabMoves::Host{
          .nests = services_.nests,
          .toplevel = [this] { return toplevel(); },
          .markNestOfTab = [this](browser::TabId tab, const std::string& nest) { sidebar_->markNestOfTab(tab, nest); },
          .showActivePage = [this] { showActivePage(); },
          .focusPage = [this] { focusPage(); },
      });
  openedTabs_ = std::make_unique<PageOpenedTabs>(
      *model_, PageOpenedTabs::Host{
                   .closeTab = [this](browser::TabId tab, sidebar::SidebarWindow::WakesNext wakes,
                                      sidebar::SidebarWindow::RecordsClosed records) { closeTab(tab, wakes, records); },
                   .showActivePage = [this] { showActivePage(); },
                   .focusPage = [this] { focusPage(); },
                   .announce = [this](const std::string& text, int priority) { announce(text, priority); },
                   .askForAddress = [this] { openCommandBar(CommandBarPurpose::thisTab); },
               });
  contextMenu_ = std::make_unique<PageContextMenu>(
      *model_, PageContextMenu::Host{
                   .hostedPage = [this](browser::TabId tab) { return hostedPage(tab); },
                   .toplevel = [this] { return toplevel(); },
                   .canSavePage = [this] { return saving_ && saving_->canPrint(); },
                   .activate =
                       [this](const char* command) {
                         if (overlay_) overlay_->activate_action(command);
                       },
                   .searchEngine = [this] { return services_.searchEngine(); },
                   .showOpenedTab = [this](const browser::TabRef& tab) { openedTabs_->show(tab); },
               });
  find_ = std::make_unique<FindInPage>(
      *model_, FindInPage::Host{
                   .place = [this](Gtk::Widget* bar) { root_->setFindBar(bar); },
                   .hostedPage = [this](browser::TabId tab) { return hostedPage(tab); },
                   .shape = [this] { return shape_; },
                   .focusPage = [this] { focusPage(); },
                   .announce = [this](const std::string& text, int priority) { announce(text, priority); },
               });
  root_->setSidebar(sidebarHidden_ ? SidebarState::hidden : SidebarState::shown, Motion::immediate);
  sidebar_->view().set_visible(!sidebarHidden_);
  topBar_->set_visible(sidebarHidden_);

  wireSidebarAndBars();
}

void BrowserViewController::open() {
  switch (opening_.kind) {
    case WindowOpening::Kind::addresses:
      model_->openAddresses(opening_.urls);
      break;
    case WindowOpening::Kind::startPage:
      model_->openAddresses({});
      break;
    case WindowOpening::Kind::newTab: {
      const auto nest = model_->nestID();
      auto tab = model_->makeTab();
      model_->appendTab(nest, tab);
      model_->setActiveTab(tab->id);
      break;
    }
    case WindowOpening::Kind::restored:
      if (opening_.restore) opening_.restore(*model_);
      // Restored tabs were recorded in an earlier run: loading them again is no new visit.
      if (services_.history) {
        for (const auto& tab : model_->tabsInNests(model_->listOrder())) {
          const browser::PageState& page = tab->page.peek();
          if (page.url) services_.history->seed(tab->id, page.url->text(), page.title.value_or(""));
        }
      }
      if (!opening_.urls.empty()) model_->openTabs(opening_.urls, browser::Activation::activatesFirst);
      // The model holds the wake until the content rule lists have settled.
      model_->wakeActiveTab();
      break;
  }
  showActivePage();
}

void BrowserViewController::startObserving() {
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  // The active tab's rest state and error: the page area follows them.
  bool first = true;
  trackers_.push_back(track([weak, first]() mutable {
    auto self = weak.lock();
    if (!self) return;
    if (!std::exchange(first, false)) base::untracked([&] { self->showActivePage(); });
    if (auto tab = self->model_->activeTab()) {
      tab->restState.get();
      tab->error.get();
    }
  }));
  // The loading bar: animated only while one tab stays in front.
  trackers_.push_back(track([weak] {
    if (auto self = weak.lock()) self->refreshLoadingBar();
  }));
  // The find bar follows the active tab's find state.
  trackers_.push_back(track([weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto tab = self->model_->activeTab()) tab->find.get();
    base::untracked([&] {
      if (self->find_) self->find_->update();
    });
  }));
  // While the page on screen shows an element in full screen, it shows alone; whichever way it
  // leaves (Escape, its own script, a close, another tab, resting), the window's views come back.
  trackers_.push_back(track([weak] {
    auto self = weak.lock();
    if (!self) return;
    const auto tab = self->model_->activeTab();
    const bool filling = tab && tab->isFullScreen.get();
    base::untracked(
        [&] { self->fullScreen_->present(filling ? PagePresentation::alone : PagePresentation::withControls); });
  }));
  // The corner shape reaches every view of the window.
  trackers_.push_back(track([weak] {
    auto self = weak.lock();
    if (!self) return;
    const kit::Shape shape = self->services_.shape();
    if (shape == self->shape_) return;
    self->shape_ = shape;
    kit::applyShape(*self->overlay_, shape);
  }));
}

Gtk::Window* BrowserViewController::toplevel() {
  if (!overlay_) return nullptr;
  return dynamic_cast<Gtk::Window*>(overlay_->get_root());
}

void BrowserViewController::announce(const std::string& text, int priority) {
  announcer_->post(text, priority);
  if (services_.onAnnounce) services_.onAnnounce(text, priority);
}

Motion BrowserViewController::motion() const {
  auto settings = Gtk::Settings::get_default();
  const bool animates = settings && settings->property_gtk_enable_animations().get_value();
  return animates && root_->get_mapped() ? Motion::animated : Motion::immediate;
}

// ---- Showing the active page.

void BrowserViewController::showActivePage() {
  if (!root_ || !layers_) return;
  const auto active = model_->activeTabID();
  Gtk::Widget* page = nullptr;
  if (active) {
    if (auto found = hosted_.find(*active); found != hosted_.end()) page = &found->second->widget();
  }
  // A page that goes off the screen while it shows an element in full screen leaves full screen:
  // the window would otherwise stay full screen over another tab.
  const std::optional<browser::TabId> shown = page != nullptr ? active : std::nullopt;
  if (shownTab_ && shownTab_ != shown) {
    if (auto left = hosted_.find(*shownTab_); left != hosted_.end()) left->second->leaveFullScreen();
  }
  shownTab_ = shown;
  const bool arrived = layers_->show(page);
  sheets_->refresh();
  // A page that arrives while nothing in the window holds the keyboard takes it: a window can show
  // before its first page exists (at the first start the content rules are still being compiled).
  if (auto* window = root_->get_root(); arrived && window != nullptr && window->get_focus() == nullptr) focusPage();
}

void BrowserViewController::refreshLoadingBar() {
  const auto active = model_->activeTabID();
  const browser::PageState page = model_->activePage();
  const bool sameTab = loadingBarTab_.has_value() && *loadingBarTab_ == active;
  loadingBarTab_ = active;
  const Motion animated = sameTab ? motion() : Motion::immediate;
  base::untracked([&] { loadingBar_->update(page.isLoading, animated, page.progress); });
}

void BrowserViewController::focusPage() {
  if (layers_) layers_->focus();
}

void BrowserViewController::openAddresses(const std::vector<browser::Url>& urls, browser::Activation activation) {
  // A question waits for the user's answer about the tab in front: nothing handed over takes the
  // window from under it. A notice asks nothing of that tab and holds nothing back.
  const bool activates = activation == browser::Activation::activatesFirst && !sheets_->windowHasQuestion();
  const auto opened =
      model_->openTabs(urls, activates ? browser::Activation::activatesFirst : browser::Activation::keepsActive);
  if (!activates || opened.empty()) return;
  showActivePage();
  focusPage();
}

void BrowserViewController::viewWillAppear() {
  const bool firstTime = !std::exchange(hasAppeared_, true);
  if (firstTime && opening_.kind == WindowOpening::Kind::newTab) {
    barOwed_ = !commandBar_;
    openCommandBar(CommandBarPurpose::newTab);
  }
  if (commandBar_ && commandBar_->isOpen() && commandBar_->field() != nullptr) {
    commandBar_->field()->grab_focus();
  } else if (auto* page = layers_->shownPage()) {
    page->grab_focus();
  } else if (auto* window = root_->get_root(); firstTime && window != nullptr) {
    // No page yet: the keyboard is kept for it (it takes it when it arrives) rather than left on the
    // control GTK chose when the window was mapped.
    window->unset_focus();
  }
}

// ---- Command bar.

void BrowserViewController::setCommandBar(std::unique_ptr<CommandBarSlot> bar) {
  commandBar_ = std::move(bar);
  if (commandBar_ && std::exchange(barOwed_, false)) {
    commandBar_->open(CommandBarPurpose::newTab);
    if (commandBar_->field() != nullptr) commandBar_->field()->grab_focus();
  }
}

void BrowserViewController::openCommandBar(CommandBarPurpose purpose) {
  if (nests_ && commandBar_) nests_->closePanel();
  if (commandBar_) commandBar_->open(purpose);
}

void BrowserViewController::closeCommandBar(RestoresFocus restores) {
  if (commandBar_ && commandBar_->isOpen()) commandBar_->close(restores);
}

// ---- Sidebar.

void BrowserViewController::setSidebarHidden(bool hidden) {
  if (hidden == sidebarHidden_ || root_->get_root() == nullptr) return;
  Gtk::Widget& leaving = hidden ? static_cast<Gtk::Widget&>(sidebar_->view()) : *topBar_;
  const bool focusWasInside = containsFocus(leaving);
  // Marked hidden before the panels close: a memory panel that had the keyboard then gives it to the
  // page, not to the meter in the sidebar that is going away.
  sidebarHidden_ = hidden;
  services_.settings->sidebarHidden.set(hidden);
  if (hidden) panels_.sidebarHiding();
  if (hidden && nests_) nests_->closePanel();
  sidebar_->view().set_visible(true);
  topBar_->set_visible(true);
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  // Both views show while the sidebar slides; the flag at the end decides which one stays.
  root_->setSidebar(hidden ? SidebarState::hidden : SidebarState::shown, motion(), [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->sidebar_->view().set_visible(!self->sidebarHidden_);
    self->topBar_->set_visible(self->sidebarHidden_);
    // The prompt moves to the address field that now shows.
    self->overlay_->queue_allocate();
  });
  overlay_->queue_allocate();
  if (focusWasInside) focusPage();
}

// ---- Hosted pages and finding in them.

pages::HostedPage* BrowserViewController::hostedPage(browser::TabId tab) {
  const auto hosted = hosted_.find(tab);
  return hosted == hosted_.end() ? nullptr : hosted->second.get();
}

void BrowserViewController::findInPage() {
  const auto active = model_->activeTab();
  if (!model_->canFindInPage() || !find_ || (active && active->isFullScreen.peek())) return;
  closeCommandBar(RestoresFocus::no);
  find_->start();
}

// ---- The window closes.

void BrowserViewController::tearDown() {
  model_->close();
  sheets_->refresh();
  sheets_->closeQuestions();
  closeCommandBar(RestoresFocus::no);
  if (nests_) nests_->closePanel();
  // The recorder's table would otherwise keep a record for every tab of every window ever closed.
  if (services_.history) {
    for (const auto& tab : model_->allTabs()) services_.history->forget(tab->id);
  }
  resting_->clear();
  trackers_.clear();
}

}  // namespace velmora::window
