#pragma once

#include <giomm/menu.h>
#include <gtkmm/application.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/base/Kept.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/BrowserWindow.hpp"
#include "shell/window/WindowActions.hpp"
#include "shell/window/WindowPlacement.hpp"

namespace velmora::window {

// One browser window: the toplevel and its view controller. Owns both; the application keeps the
// list of open controllers. The window's title follows the active tab's title ("Velmora" without
// one), and its actions ("win.…") carry the window's commands for the menus and the chords.
//
// Features attach themselves to a window through the places it offers (see WindowSlots.hpp): the
// overlay for floating panels, the sidebar's slots, the bars' buttons, the page area's slot for the
// browser's own pages, the window's actions, and what the window keeps for them until it closes.
class BrowserWindowController {
 public:
  // Makes the window for the opening request, adds it to the application when one is given, and
  // shows it with the placement. One call from the application or a test.
  static std::unique_ptr<BrowserWindowController> open(Gtk::Application* application, WindowServices services,
                                                       WindowOpening opening, WindowPlacement placement = {});
  ~BrowserWindowController();
  BrowserWindowController(const BrowserWindowController&) = delete;
  BrowserWindowController& operator=(const BrowserWindowController&) = delete;

  // Set by the maker (the application's list of windows, which lets the window go); it runs last when
  // the window closes and may free the controller. What the features do as the window closes (keeping
  // it for reopening, ending the setup) they register with `whenClosing`.
  std::function<void()> onClose = [] {};
  // What becomes of the window when the user closes it.
  enum class Closing {
    // It closes: what the features registered runs, then `onClose`.
    goes,
    // It only hides, whole, for its maker to show again or to let go with the run: the last
    // window's close that asks to quit, which the user may still answer with staying open.
    hides,
  };
  // Set by the maker; asked first when the user closes the window.
  std::function<Closing()> beforeClose = [] { return Closing::goes; };

  BrowserWindow& window() { return *window_; }
  BrowserViewController& browser() { return *browser_; }
  browser::BrowserModel& model() { return browser_->model(); }

  // Brings the window forward.
  void show();

  // ---- Places for the features that attach to the window.
  // The window's actions: register a command of the window command table with its handler.
  WindowActions& actions() { return *actions_; }
  // Above the page area and the sidebar, where floating panels go (the command bar, the Nest panels).
  Gtk::Overlay& floatingPanels() { return browser_->overlay(); }
  // The features' panels on that overlay that rise from the page area (memory, downloads): opening
  // one closes the others; the command bar, a Nest panel and hiding the sidebar close them.
  WindowPanels& panels() { return browser_->panels(); }
  // The buttons of the top bar, shown while the sidebar is hidden.
  PageControls& topBar() { return browser_->topBarControls(); }
  // The sidebar's slots below the tab list: the Downloads row and the memory meter.
  void setSidebarDownloads(sidebar::DownloadsSlot* downloads) { browser_->sidebar().setDownloads(downloads); }
  void setSidebarMeter(sidebar::MeterSlot* meter) { browser_->sidebar().setMeter(meter); }
  // The view that stands in the page area while the active tab shows the history page.
  void setHistoryPage(std::unique_ptr<InternalPageSlot> page) { browser_->layers().setHistoryPage(std::move(page)); }
  // Keeps a feature's object for this window until the window closes; what was kept last goes first.
  template <class T>
  T& keep(std::unique_ptr<T> kept) {
    return kept_.keep(std::move(kept));
  }
  // Runs when the user closes the window, before anything of it goes.
  void whenClosing(std::function<void()> closing) { closing_.push_back(std::move(closing)); }
  // Lets go of what the features kept for the window: when it closes, before the controller goes.
  void dropKept();
  // The places above that a feature must fill and that are still empty ("command bar", "Nests",
  // "memory meter", "Downloads row", "history page"): the application checks, once every feature
  // has attached itself, that none is left empty.
  std::vector<std::string_view> emptyPlaces();

  // Fills the main menu's "Move to folder" and "Move to Nest" submenus for the active tab and
  // marks the folder and Nest that hold it.
  void fillMoveMenus(Gio::Menu& folders, Gio::Menu& nests);

 private:
  BrowserWindowController(WindowServices services, WindowOpening opening);
  // The window's own commands (BrowserWindowCommands.cpp).
  void installActions();
  void installMoves();
  void closeTab();
  void wakeAllTabs();
  void pinTab();
  void toggleFullScreen();
  // A folder named "New folder" with the tab inside (or empty in the Nest on screen), then its name
  // typed in the sidebar when the sidebar shows.
  void newFolder(std::optional<browser::TabId> tab);
  void applyTitle();
  bool closeRequested();

  std::unique_ptr<BrowserWindow> window_;
  std::shared_ptr<BrowserViewController> browser_;
  std::unique_ptr<WindowActions> actions_;
  std::unique_ptr<base::Tracker> title_;
  sigc::connection activeChanged_;
  base::Kept kept_;
  std::vector<std::function<void()>> closing_;
  bool tornDown_ = false;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
