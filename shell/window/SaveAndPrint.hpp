#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/pages/PageSaving.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/window/PageSavePanels.hpp"

namespace velmora::window {

// Saving the active tab's page as a web archive and printing it, for one window: the window asks
// where the file goes (or how to print), the hosted page does the work, and a failed save is told
// in an alert. Main thread only.
class SaveAndPrint {
 public:
  // What it needs of the window.
  struct Host {
    // The window the page shows in, none before it is in one.
    std::function<Gtk::Window*()> toplevel;
    std::function<bool()> windowHasSheet;
    // Lets a waiting page dialog show once a sheet of the window ends.
    std::function<void(Gtk::Window&)> watchSheets;
    // The hosted page of a tab, none when it has no page of its own.
    std::function<pages::HostedPage*(browser::TabId)> hostedPage;
    std::function<PageSavePanels&()> savePanels;
  };

  SaveAndPrint(browser::BrowserModel& model, Host host);
  ~SaveAndPrint();
  SaveAndPrint(const SaveAndPrint&) = delete;
  SaveAndPrint& operator=(const SaveAndPrint&) = delete;

  // A web page of its own on screen, the view in a window, and no sheet on that window.
  bool canPrint();
  // "Save page as…": asks for the file with the page's proposed name, then saves the page as a web
  // archive; a failed save is told in an alert unless another sheet is on the window.
  void savePageAs();
  // "Print…": the print dialog over the window, then the page printed.
  void printPage();
  // The tab's page asked to print (on a press of the user's in it): the print dialog, holding only
  // the tab, when that page is in front and the window shows no sheet; else nothing.
  void printForPage(browser::TabId tab);
  // The alert of a failed save, while it shows.
  requests::AlertSheet* failureSheet() { return failure_ && failure_->isShown() ? failure_.get() : nullptr; }

 private:
  // The active tab when its page can be saved or printed now.
  std::optional<browser::TabId> printableTab();
  base::Task<void> saveTab(browser::TabId tab, std::string proposedName);
  base::Task<void> printTab(browser::TabId tab, std::string title, pages::PrintHold hold);
  void showFailure();

  browser::BrowserModel& model_;
  Host host_;
  std::unique_ptr<requests::AlertSheet> failure_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
