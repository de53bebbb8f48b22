#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/window/FindBarView.hpp"

namespace velmora::window {

// Finding in the page of one window: the find bar shows the active tab's search while it has one,
// runs the searches as the user types (the page answers later), and ends the page's search when the
// bar goes. Main thread only.
class FindInPage {
 public:
  // What it needs of the window.
  struct Host {
    // Puts the bar in the window, or takes it out (nullptr).
    std::function<void(Gtk::Widget*)> place;
    // The hosted page of a tab, none when it has no page of its own.
    std::function<pages::HostedPage*(browser::TabId)> hostedPage;
    std::function<kit::Shape()> shape;
    std::function<void()> focusPage;
    std::function<void(const std::string&, int)> announce;
  };

  FindInPage(browser::BrowserModel& model, Host host);
  ~FindInPage();
  FindInPage(const FindInPage&) = delete;
  FindInPage& operator=(const FindInPage&) = delete;

  // Starts a search in the active tab (an empty one when it has none), shows the bar and gives it
  // the keyboard.
  void start();
  // Brings the bar in step with the active tab's search: shown with its words and count, or gone.
  void update();
  void hide();
  // The next or previous match of the active tab's search.
  void next();
  void previous();
  FindBarView* bar() { return bar_.get(); }

 private:
  void makeBar();

  browser::BrowserModel& model_;
  Host host_;
  std::unique_ptr<FindBarView> bar_;
  // The tab whose search the bar shows.
  std::optional<browser::TabId> tab_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
