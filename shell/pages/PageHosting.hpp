#pragma once

#include <gtkmm/printsettings.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/browser/PageNavigator.hpp"
#include "shell/browser/RestedPage.hpp"
#include "shell/browser/TabPages.hpp"
#include "shell/pages/PageObserver.hpp"
#include "shell/pages/PageSaving.hpp"
#include "shell/pages/ViewStage.hpp"

namespace velmora::pages {

// What a print dialog holds: the whole window (the user's own Print command), or only the tab whose
// page asked for it.
enum class PrintHold { window, tab };

// One tab's page as the window holds it once adopted: the page's widget for the page area, and what
// the window asks of the web view behind it. Dropping it forgets the page's observer and request
// handler; the web view goes with the last reference to it.
class HostedPage {
 public:
  virtual ~HostedPage() = default;

  virtual Gtk::Widget& widget() = 0;
  // The page's interaction state as bytes; none when it has none.
  virtual std::optional<browser::Bytes> interactionState() const = 0;
  // A JPEG image of the page as it looks now; none when it could not be taken.
  virtual base::Task<std::optional<browser::Bytes>> snapshot() = 0;
  // Before the page is dropped: full-screen media closed, loading stopped.
  virtual void stopForRemoval() = 0;
  // The page went off the screen: an element it shows in full screen leaves full screen.
  virtual void leaveFullScreen() {}
  // Content blockers of this one page: paused for a reload without them, resumed afterwards.
  virtual void pauseContentBlockers() = 0;
  virtual void resumeContentBlockers() = 0;
  // The page menu chose to open a link in a new tab or download it: the page's next new window is
  // for that.
  virtual void markMenuWindow(MenuWindow) {}
  // Saves the page as a web archive into the file; a page dropped meanwhile is still saved.
  virtual base::Task<SaveResult> save(std::filesystem::path file) = 0;
  // Prints the page: through the print dialog over `parent`, or at once with `preset` when given
  // (printing to a file). `title` names the print job. A dialog the page itself asked for holds only
  // its tab: it closes with the page, and `shown` gets it once it shows.
  virtual base::Task<PrintResult> print(std::string title, Gtk::Window& parent, Glib::RefPtr<Gtk::PrintSettings> preset,
                                        PrintHold hold = PrintHold::window,
                                        std::function<void(Gtk::Window&)> shown = {}) = 0;
  // The find bar closed over this page: its matches are no longer marked.
  virtual void endFind() {}
  // The engine's inspector for the page, in a window of its own; nothing while the web views'
  // settings do not let pages be inspected ("Allow Web Inspector").
  virtual void showInspector() = 0;
};

// Adopts the pages the window's model made (through its page factory): the implementation over web
// views lives with the page-hosting code; the window knows only this.
class PageHosting {
 public:
  virtual ~PageHosting() = default;
  // The page's reports reach `callbacks`; none when the navigator is not a page this hosting made.
  virtual std::unique_ptr<HostedPage> adopt(std::shared_ptr<browser::PageNavigator> page, PageCallbacks callbacks,
                                            browser::FormResubmission resubmission, browser::PageMadeFor madeFor) = 0;
  // A window's stage for pages that left it (see ViewStage), from when the window is built until
  // it goes.
  virtual void addStage(ViewStage&) {}
  virtual void removeStage(ViewStage&) {}
};

}  // namespace velmora::pages
