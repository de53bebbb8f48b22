#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/browser/AppLinkRequest.hpp"
#include "shell/browser/FileRequest.hpp"
#include "shell/browser/PageDialog.hpp"
#include "shell/browser/PageNavigator.hpp"
#include "shell/browser/PermissionRequest.hpp"
#include "shell/browser/TabPages.hpp"
#include "shell/pages/MenuWindowMarker.hpp"
#include "shell/pages/UserGestures.hpp"
#include "shell/pages/WebViewRef.hpp"
#include "shell/storage/LoginGroup.hpp"

namespace velmora::pages {

class WebViewFactory;

// Makes the page of a window a page asked for, in the login group of the tab that will show it: a
// view related to the asking page's (same web process, so the opened page's `window.opener` reaches
// back). None when the group's website data is not the asking page's.
using OpenedPageMaker = std::function<std::shared_ptr<browser::PageNavigator>(const LoginGroup&)>;

// Where the window hears what a page asks of it. Each callback runs on the main thread; the
// request objects carry the engine's answer, so the window may answer whenever it decides.
struct PageRequestCallbacks {
  std::function<void(std::shared_ptr<browser::PermissionRequest>)> onRequest;
  // The page opens a window: the window makes its tab's page with the maker and answers it, or none
  // (the page then gets no window).
  std::function<std::shared_ptr<browser::PageNavigator>(const OpenedPageMaker&)> onOpen;
  // A page made for a page's window request is ready to be shown (the engine says so once, after
  // the request that made it).
  std::function<void()> onReadyToShow;
  // A page-opened tab's page closed its window.
  std::function<void()> onClose;
  // A window the page asked for was not opened: its press had opened one already.
  std::function<void()> onPopupBlocked;
  std::function<void(std::shared_ptr<browser::PageDialog>)> onDialog;
  // The page asks "leave this page?" before a load goes ahead, and that question has been answered
  // (or let go unanswered).
  std::function<void()> onLeaveAsked;
  std::function<void()> onLeaveAnswered;
  std::function<void(std::shared_ptr<browser::FileRequest>)> onFiles;
  std::function<void(const browser::AppLinkRequest&)> onAppLink;
  // The page menu's new tab for a link.
  std::function<void(const browser::Url&)> onMenuOpen;
  // The page asks to print on a press of the user's in it not yet used to print: the window shows
  // the print dialog. The engine never shows its own; unset, the page prints nothing.
  std::function<void()> onPrint;
};

// Turns what one hosted page asks of its window into request objects: camera and microphone,
// new windows, closing itself, alert, confirm and prompt, and file choosers. Decides only what
// can be decided on the spot (an internal page gets no camera, microphone or screen; a screen
// capture is refused); everything else goes to the window through the callbacks.
//
// A new window, a link to another program and the print dialog count only on the user's own press
// (`gestures`), one of each per press; without them the page gets none. So a page that prints on
// load gets no dialog, and one that asks again after each Cancel none until the user acts in it. A web page never opens
// one of the program's internal pages in a new window.
//
// WebKitGTK names no asking frame: the origin of the page's top-level document stands for it, and
// for a blank document opened by another page, the opener's.
class PageRequests {
 public:
  // New windows a page asks for are made through `views`; without it the page gets none.
  PageRequests(WebViewRef view, PageRequestCallbacks callbacks, browser::PageMadeFor madeFor, const base::Clock& clock,
               WebViewFactory* views = nullptr, UserGestures* gestures = nullptr);
  ~PageRequests();
  PageRequests(const PageRequests&) = delete;
  PageRequests& operator=(const PageRequests&) = delete;

  // The page menu chose to open a link in a new tab or download it: the page's next new-window
  // request within 2 seconds is for that.
  void markMenuWindow(MenuWindow purpose) { marker_.mark(purpose); }

 private:
  struct Signals;
  friend struct Signals;

  browser::SecurityOrigin pageOrigin() const;
  // The origin whose words a question of the page carries: the page's own, or for a blank page
  // opened by another page, the opener's (which the blank document inherited).
  browser::SecurityOrigin askingOrigin() const;
  // A new window the page asked for: the window's new tab's web view, or none.
  GtkWidget* open();

  WebViewRef view_;
  PageRequestCallbacks callbacks_;
  browser::PageMadeFor madeFor_;
  WebViewFactory* views_;
  UserGestures* gestures_;
  MenuWindowMarker marker_;
  std::vector<unsigned long> handlers_;
};

}  // namespace velmora::pages
