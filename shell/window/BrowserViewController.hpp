#pragma once

#include <gtkmm/overlay.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/TabPages.hpp"
#include "shell/sidebar/ModelPinnedWindow.hpp"
#include "shell/sidebar/SidebarViewController.hpp"
#include "shell/sidebar/SidebarWindow.hpp"
#include "shell/sidebar/SidebarWindowHooks.hpp"
#include "shell/window/Backstage.hpp"
#include "shell/window/BrowserRootView.hpp"
#include "shell/window/FindInPage.hpp"
#include "shell/window/FullScreenPresentation.hpp"
#include "shell/window/LiveAnnouncer.hpp"
#include "shell/window/LoadingBar.hpp"
#include "shell/window/ModelPageActions.hpp"
#include "shell/window/PageArea.hpp"
#include "shell/window/PageContextMenu.hpp"
#include "shell/window/PageControls.hpp"
#include "shell/window/PageLayers.hpp"
#include "shell/window/PageOpenedTabs.hpp"
#include "shell/window/PageRequestSheets.hpp"
#include "shell/window/PopupNotice.hpp"
#include "shell/window/SaveAndPrint.hpp"
#include "shell/window/TabMoves.hpp"
#include "shell/window/TabResting.hpp"
#include "shell/window/TopBarView.hpp"
#include "shell/window/WindowOpening.hpp"
#include "shell/window/WindowPanels.hpp"
#include "shell/window/WindowServices.hpp"
#include "shell/window/WindowSlots.hpp"

namespace velmora::window {

// The controller of one browser window: makes the window's model and views (sidebar, top bar,
// page area, loading bar), hosts the pages of the window's tabs for the model (`TabPages`) and hands
// on what they report, carries out the window's commands on its tabs, and holds the window's slots.
// Each other job is a part of its own, given the model and a small host: what the page area shows
// (PageLayers), what the pages ask of the user (PageRequestSheets), the tabs pages open and close
// (PageOpenedTabs), the pages' context menu (PageContextMenu), resting and waking (TabResting),
// folder and Nest moves (TabMoves), finding (FindInPage), and saving and printing (SaveAndPrint).
// Main thread only.
class BrowserViewController final : public browser::TabPages,
                                    public std::enable_shared_from_this<BrowserViewController> {
 public:
  // Makes the model and the views and carries out the opening request.
  static std::shared_ptr<BrowserViewController> create(WindowServices services, WindowOpening opening);
  ~BrowserViewController() override;

  browser::BrowserModel& model() { return *model_; }

  // ---- Views.
  // The window's content: an overlay over the root view, where floating panels (the command bar) go.
  Gtk::Widget& root() { return *overlay_; }
  Gtk::Overlay& overlay() { return *overlay_; }
  PageControls& sidebarControls() { return *sidebarControls_; }
  PageControls& topBarControls() { return *topBarControls_; }
  sidebar::SidebarViewController& sidebar() { return *sidebar_; }
  // The window as the application's pinned tabs reach it.
  sidebar::PinnedWindow& pinnedWindow() { return *pinnedWindow_; }
  LoadingBar& loadingBar() { return *loadingBar_; }
  PageArea& pageArea() { return *pageArea_; }
  const LiveAnnouncer& announcer() const { return *announcer_; }
  PopupNotice& popupNotice() { return *popupNotice_; }
  bool isSidebarHidden() const { return sidebarHidden_; }
  void setSidebarHidden(bool hidden);
  // The corner shape the window shows now; views added later start from it.
  kit::Shape shape() const { return shape_; }

  // ---- The window's parts.
  // What the page area shows for the active tab, layer by layer.
  PageLayers& layers() { return *layers_; }
  // The active tab's web page while it shows.
  Gtk::Widget* shownPage() { return layers_->shownPage(); }
  // What the pages ask of the user: their dialogs, file choosers, prompts and questions as sheets.
  PageRequestSheets& sheets() { return *sheets_; }
  // The pages' context menu.
  PageContextMenu& contextMenu() { return *contextMenu_; }
  // Resting tabs and timing their wakes.
  TabResting& resting() { return *resting_; }
  // Moving a tab into a folder or to another Nest, and the menus for it.
  TabMoves& moves() { return *moves_; }
  // Finding in the page: the find bar and its searches.
  FindInPage& find() { return *find_; }
  // Saving and printing the active tab's page.
  SaveAndPrint& saving() { return *saving_; }

  // ---- TabPages.
  void showActivePage() override;
  LoginGroup loginGroup(browser::TabId tab) override;
  void hostPage(std::shared_ptr<browser::PageNavigator> page, browser::TabId tab,
                browser::FormResubmission resubmission, browser::PageMadeFor madeFor) override;
  std::optional<browser::Bytes> interactionState(browser::TabId tab) override;
  void removePage(browser::TabId tab, browser::VisitRecord record) override;
  base::Task<browser::RestedPage> restState(browser::TabId tab) override;
  std::shared_ptr<browser::PageNavigator> wakePage(browser::TabId tab, const browser::RestedPage& kept) override;
  void reloadWithoutBlockers(browser::TabId tab, const std::optional<browser::Url>& url) override;
  void resumeContentBlockers(browser::TabId tab) override;
  void pageCommitted(browser::TabId tab) override;

  // ---- The window as a whole.
  // Keyboard focus to the first of: waking cover, error page, history page, shown web page; else
  // nowhere.
  void focusPage();
  // Speaks a sentence through the window's live regions (priority 10 low, 90 high); the
  // application's own sentences, such as a download's start, go through the front window.
  void announce(const std::string& text, int priority);
  // Addresses another program handed over, each in a new tab of the list on screen. Asked to
  // activate and with no sheet on the window, the first comes forward with its page focused;
  // otherwise they open behind the active tab and the focus stays where it is.
  void openAddresses(const std::vector<browser::Url>& urls, browser::Activation activation);
  // The first showing of the window: a new window for a new tab opens the command bar once; the
  // initial focus goes to the command bar or the page.
  void viewWillAppear();
  // The window closes: requests ended, command bar closed, wake limits cancelled.
  void tearDown();

  // ---- Slots the features fill.
  // A bar set after the window first showed for a new tab opens then, as it would have at once.
  void setCommandBar(std::unique_ptr<CommandBarSlot> bar);
  bool hasCommandBar() const { return commandBar_ != nullptr; }
  void openCommandBar(CommandBarPurpose purpose);
  void closeCommandBar(RestoresFocus restores);
  // The Nests: the switcher and the Nest panels.
  void setNests(std::unique_ptr<NestSlot> nests) { nests_ = std::move(nests); }
  NestSlot* nests() { return nests_.get(); }
  // The features' panels rising from the page area (memory, downloads): one at a time.
  WindowPanels& panels() { return panels_; }
  // The application's pinned tabs, none when the window offers no pinning.
  sidebar::PinnedTabs* pinnedTabs() { return services_.pinnedTabs; }
  // The settings the window was made with (a required service).
  const settings::Settings& settings() const { return *services_.settings; }
  // The Nests the window was made with, none when it offers no Nests.
  const sidebar::SidebarNests* sidebarNests() const { return services_.nests; }
  // Which items of the sidebar's tab menu may act on their tab now and what they read (the window's
  // menu validation); unset, all may, under their own titles.
  void setTabMenuCheck(std::function<sidebar::TabItemState(sidebar::TabMenuItem, browser::TabId)> check) {
    if (sidebarSide_) sidebarSide_->stateOfItem = std::move(check);
  }

  // ---- The commands on one tab and on the active tab's page (BrowserViewControllerTabCommands.cpp),
  // the same from the main menu, a key or the sidebar's tab menu.
  // Closes a tab as the window does: kept for reopening when `recordsClosed`, a pinned copy unpinned
  // in every window, the page now in front shown.
  void closeTab(browser::TabId tab, sidebar::SidebarWindow::WakesNext wakesNext,
                sidebar::SidebarWindow::RecordsClosed recordsClosed);
  // Pins the tab, or unpins it when it is a pinned copy, then shows the page now in front; nothing
  // in a window that offers no pinning.
  void togglePin(browser::TabId tab);
  // The tab's address to the clipboard, announced; nothing for a tab without an address.
  void copyTabAddress(browser::TabId tab);
  // A copy of the tab beside it, brought to the front with the keyboard in its page.
  void duplicateTab(browser::TabId tab);
  // Closes the tabs of the tab's list that closing the others closes, each kept for reopening.
  void closeOtherTabs(browser::TabId tab);
  // Zooms the active page one step (or to actual size), logs the level and announces it.
  void zoom(browser::ZoomDirection direction);
  // Back in the active tab; a tab left blank by it asks for an address in the command bar.
  void goBack();
  // The web inspector for the active tab's page, while pages may be inspected.
  void showWebInspector();
  // A button of the error page of the tab.
  void errorPageAction(browser::TabId tab, browser::ErrorPage::Action action);
  // The tab after (or before) the active one in the sidebar's order, wrapping around, in front with
  // the keyboard in its page.
  void showAdjacentTab(velmora_interface::TabStep step);
  // Brings a closed tab back in this window: a pinned one pinned again, any other in its own Nest
  // while the Nests hold it (else in the Nest on screen), then in front with the keyboard in it.
  void reopen(const sessions::ClosedTab& closed);
  // Starts a search in the active tab (an empty one when it has none) and shows the find bar, the
  // command bar closed first.
  void findInPage();

 private:
  BrowserViewController(WindowServices services, WindowOpening opening);
  void build();
  // The sidebar's callbacks and menus, the pinned tabs' moves, and the bars' controls.
  void wireSidebarAndBars();
  void open();
  void startObserving();
  // A tab's page's callbacks: what it reports goes straight to the model, what it asks to the parts.
  pages::PageCallbacks callbacksFor(browser::TabId tab);
  void pageLoadEnded(browser::TabId tab, pages::LoadEnd end);
  Gtk::Window* toplevel();
  // The hosted page of a tab, none when it has no page of its own.
  pages::HostedPage* hostedPage(browser::TabId tab);
  void refreshLoadingBar();
  Motion motion() const;
  const base::Clock& clock() const { return services_.clock ? *services_.clock : systemClock_; }

  WindowServices services_;
  WindowOpening opening_;
  std::unique_ptr<browser::BrowserModel> model_;
  std::unique_ptr<ModelPageActions> actions_;
  kit::Shape shape_;
  bool sidebarHidden_ = false;
  bool hasAppeared_ = false;
  // The window showed for a new tab before it had a command bar to open.
  bool barOwed_ = false;

  // Views: the controls outlive the views that show them.
  std::unique_ptr<PageControls> sidebarControls_;
  std::unique_ptr<PageControls> topBarControls_;
  std::unique_ptr<sidebar::SidebarViewController> sidebar_;
  std::unique_ptr<sidebar::ModelPinnedWindow> pinnedWindow_;
  // The window's side of the sidebar, as its callbacks hold it.
  std::shared_ptr<sidebar::SidebarWindowHooks> sidebarSide_;
  std::unique_ptr<TopBarView> topBar_;
  std::unique_ptr<PageArea> pageArea_;
  // Where pages that left a tab paint once more before they go (see pages::ViewStage).
  std::unique_ptr<Backstage> backstage_;
  std::unique_ptr<LoadingBar> loadingBar_;
  std::unique_ptr<BrowserRootView> root_;
  std::unique_ptr<Gtk::Overlay> overlay_;
  std::unique_ptr<LiveAnnouncer> announcer_;
  std::unique_ptr<PopupNotice> popupNotice_;
  // The page alone over the whole window while it shows an element in full screen.
  std::unique_ptr<FullScreenPresentation> fullScreen_;

  std::map<browser::TabId, std::unique_ptr<pages::HostedPage>> hosted_;
  // The tab whose web page the page area shows.
  std::optional<browser::TabId> shownTab_;
  std::unique_ptr<TabResting> resting_;
  std::unique_ptr<TabMoves> moves_;
  std::unique_ptr<PageOpenedTabs> openedTabs_;
  std::unique_ptr<PageLayers> layers_;
  std::unique_ptr<FindInPage> find_;
  std::optional<std::optional<browser::TabId>> loadingBarTab_;
  std::unique_ptr<CommandBarSlot> commandBar_;
  std::unique_ptr<NestSlot> nests_;
  WindowPanels panels_;
  std::unique_ptr<PageRequestSheets> sheets_;
  std::unique_ptr<SaveAndPrint> saving_;
  std::unique_ptr<PageContextMenu> contextMenu_;
  base::SystemClock systemClock_;

  std::vector<base::Tracker> trackers_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
