#pragma once

#include <glib.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <chrono>
#include <functional>
#include <optional>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/pages/WebViewRef.hpp"

namespace velmora::pages {

// The stages of a page's element full screen, and the window that follows them. The engine says
// when a page enters and leaves full screen and makes the browser window full screen for it, but
// a page that asks again and again (a video player toggling on every click) can leave the
// engine's stages and the window manager's answers out of step: the engine then stays on its way
// in for good, the window full screen with nothing in it, Escape unheard, the page told "no" to
// every later request. So once the engine and the window have been still for a moment, the page's
// own word decides (whether its document has an element in full screen): what the tab is told
// follows it, and a window made full screen for the page leaves full screen when the page has
// nothing there. Escape asks the page to leave, whatever stage the engine is in. Main thread only.
class FullScreenStages {
 public:
  // How long the engine and the window are still before the page is asked how it stands: longer
  // than a window manager takes to answer, short enough that a user barely waits.
  static constexpr std::chrono::milliseconds kStill{1000};

  // `report` tells the tab whether the page shows an element in full screen, whenever the page's
  // own word differs from what the engine last said.
  FullScreenStages(WebViewRef view, std::function<void(bool)> report);
  ~FullScreenStages();
  FullScreenStages(const FullScreenStages&) = delete;
  FullScreenStages& operator=(const FullScreenStages&) = delete;

  // In full screen as far as the tab was told; whether it ever was.
  bool inFullScreen() const { return in_; }
  bool everInFullScreen() const { return ever_; }

  // The page went off the screen or is dropped: an element it shows in full screen leaves, and so
  // does the window's full screen it caused (once the view is out of the window the engine could
  // no longer give it back).
  void leave();

 private:
  static gboolean engineEntered(WebKitWebView* view, FullScreenStages* self);
  static gboolean engineLeft(WebKitWebView* view, FullScreenStages* self);
  static void processEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, FullScreenStages* self);
  static void windowChanged(GtkWindow* window, GParamSpec* property, FullScreenStages* self);
  static gboolean keyPressed(GtkEventControllerKey* keys, guint keyval, guint keycode, GdkModifierType state,
                             FullScreenStages* self);

  // Follows the full-screen state of the window the view is in now.
  void watchWindow();
  void unwatchWindow();
  // The window leaves the full screen the page put it in; a full screen the user chose stays.
  void giveWindowBack();
  // Asks the page to leave full screen through a script of our own.
  void askPageToLeave();
  // (Re)starts the wait for stillness, after which the page is asked how it stands.
  void awaitStillness();
  void stopWaiting();
  base::Task<void> settle();

  WebViewRef view_;
  std::function<void(bool)> report_;
  unsigned long handlers_[3] = {0, 0, 0};
  GtkEventController* keys_ = nullptr;
  // The window the view was in when the page entered, while its full screen is followed.
  GtkWindow* window_ = nullptr;
  unsigned long windowHandler_ = 0;
  guint still_ = 0;
  // What the tab was told, and what the engine last said.
  bool in_ = false;
  bool engineIn_ = false;
  bool ever_ = false;
  // The window was full screen (the user's choice) before the page entered.
  bool windowWasFullScreen_ = false;
  // The page left the screen: asked once to leave, not again until it enters anew.
  bool leaveAsked_ = false;
  // Let go first, so that no answer of the page reaches a stage that is gone.
  std::optional<base::Lifetime> lifetime_{std::in_place};
};

}  // namespace velmora::pages
