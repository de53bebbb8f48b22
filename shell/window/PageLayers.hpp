#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/kit/SceneView.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/window/ErrorPageView.hpp"
#include "shell/window/LoadingBarState.hpp"
#include "shell/window/PageArea.hpp"
#include "shell/window/WakingCover.hpp"
#include "shell/window/WindowSlots.hpp"

namespace velmora::window {

// What the page area of one window shows, layer by layer, for the active tab: its web page, the
// scene while no page shows, the history page while the tab shows history, the error page of a
// failed load, and the cover of a tab waking from rest (fading out once it woke). The keyboard
// goes to the layer in front. Main thread only.
class PageLayers {
 public:
  // What it needs of the window.
  struct Host {
    std::function<kit::Shape()> shape;
    // Whether changes animate now.
    std::function<Motion()> motion;
    std::function<void(const std::string&, int)> announce;
    // A button of a tab's error page.
    std::function<void(browser::TabId, browser::ErrorPage::Action)> errorAction;
  };

  PageLayers(browser::BrowserModel& model, PageArea& area, Host host);
  ~PageLayers();
  PageLayers(const PageLayers&) = delete;
  PageLayers& operator=(const PageLayers&) = delete;

  // Puts the active tab's web page on the page layer (none when it has no page of its own) and
  // brings the scene, history page, error page and waking cover in step with the tab. Answers
  // whether a web page arrived.
  bool show(Gtk::Widget* page);
  // A tab's web page goes or is replaced: it leaves the page area.
  void letGo(Gtk::Widget& page);
  // Keyboard focus to the first of: waking cover, error page, history page, shown web page; else
  // nowhere.
  void focus();

  // The history page: stands in the page area while the active tab shows history.
  void setHistoryPage(std::unique_ptr<InternalPageSlot> page);
  InternalPageSlot* historyPage() { return historyPage_.get(); }
  // The web page on the page layer, if any.
  Gtk::Widget* shownPage() { return shownPage_; }
  ErrorPageView* errorPage() { return errorPage_.get(); }
  WakingCover* wakingCover() { return wakingCover_.get(); }

 private:
  // Hides a page that another tab's page replaces on screen; it stays in the page area.
  void hidePage(Gtk::Widget& page);
  // Lays the scene along the bottom of the page area while it shows no page.
  void refreshScene();
  void refreshHistoryPage();
  void refreshErrorPage();
  void refreshWakingCover();

  browser::BrowserModel& model_;
  PageArea& area_;
  Host host_;
  Gtk::Widget* shownPage_ = nullptr;
  // The pages in the area that other tabs' pages replaced on screen, each until its tab lets it go.
  std::vector<Gtk::Widget*> hiddenPages_;
  std::unique_ptr<kit::SceneView> scene_;
  std::unique_ptr<InternalPageSlot> historyPage_;
  std::unique_ptr<ErrorPageView> errorPage_;
  std::optional<browser::TabId> errorPageTab_;
  std::unique_ptr<WakingCover> wakingCover_;
  // Covers that fade out; each goes when its fade ends.
  std::vector<std::unique_ptr<WakingCover>> leavingCovers_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
