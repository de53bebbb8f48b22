/*
 * Engine signals, changes of the window's full screen and Escape restart one timer. When it runs
 * out, settle() asks the page by script how it stands, and settleFullScreen() turns the answer and
 * the stored flags into what is reported and done. The window is held and followed from the
 * engine's entry until settling lets it go, the web process ends or this object goes. leave() and
 * the end of the process act on the window without that wait.
 */
#include "shell/pages/hosting/FullScreenStages.hpp"

#include <gdk/gdkkeysyms.h>
#include <webkit/webkit.h>

#include <string_view>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/pages/ScriptInWorld.hpp"
#include "shell/pages/hosting/FullScreenSettling.hpp"

namespace velmora::pages {
namespace {

constexpr std::string_view kExitScript = "if (document.fullscreenElement) document.exitFullscreen(); true";
constexpr std::string_view kStandingScript = "!!document.fullscreenElement";
// Apart from the page's own scripts, which could replace the document's functions.
constexpr const char* kScriptWorld = "velmora-pages";

GtkWindow* windowOf(WebKitWebView* view) {
  GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
  return GTK_IS_WINDOW(root) ? GTK_WINDOW(root) : nullptr;
}

}  // namespace

FullScreenStages::FullScreenStages(WebViewRef view, std::function<void(bool)> report)
    : view_(std::move(view)), report_(std::move(report)) {
  WebKitWebView* v = view_.get();
  handlers_[0] = g_signal_connect(v, "enter-fullscreen", G_CALLBACK(&engineEntered), this);
  handlers_[1] = g_signal_connect(v, "leave-fullscreen", G_CALLBACK(&engineLeft), this);
  handlers_[2] = g_signal_connect(v, "web-process-terminated", G_CALLBACK(&processEnded), this);
  // Before the engine's own handling of the key, which it ignores while it is between stages.
  keys_ = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys_, GTK_PHASE_CAPTURE);
  g_signal_connect(keys_, "key-pressed", G_CALLBACK(&keyPressed), this);
  gtk_widget_add_controller(GTK_WIDGET(v), keys_);
}

FullScreenStages::~FullScreenStages() {
  lifetime_.reset();
  // The timer and the signal handlers carry a bare pointer to this object, so they are all taken
  // off before it goes.
  stopWaiting();
  unwatchWindow();
  WebKitWebView* v = view_.get();
  for (unsigned long id : handlers_) g_signal_handler_disconnect(v, id);
  gtk_widget_remove_controller(GTK_WIDGET(v), keys_);
}

gboolean FullScreenStages::engineEntered(WebKitWebView* view, FullScreenStages* self) {
  // The engine makes the browser window full screen for the element unless it already was.
  if (!self->in_) {
    // A repeated entry would find the window full screen because of the page and take that for the
    // user's choice, so the value from the first entry stands.
    GtkWindow* window = windowOf(view);
    self->windowWasFullScreen_ = window != nullptr && gtk_window_is_fullscreen(window);
  }
  self->in_ = true;
  self->engineIn_ = true;
  self->ever_ = true;
  self->leaveAsked_ = false;
  self->watchWindow();
  self->awaitStillness();
  return FALSE;
}

gboolean FullScreenStages::engineLeft(WebKitWebView*, FullScreenStages* self) {
  self->in_ = false;
  self->engineIn_ = false;
  self->leaveAsked_ = false;
  // The window is still followed here: if it stays full screen with nothing on the page, settling
  // gives it back.
  self->awaitStillness();
  return FALSE;
}

// The engine does not take the window out of the full screen an element put it in when the
// element's web process ends, nor says the page left it.
void FullScreenStages::processEnded(WebKitWebView*, WebKitWebProcessTerminationReason, FullScreenStages* self) {
  self->stopWaiting();
  if (std::exchange(self->in_, false)) self->giveWindowBack();
  self->engineIn_ = false;
  self->leaveAsked_ = false;
  self->unwatchWindow();
}

void FullScreenStages::windowChanged(GtkWindow*, GParamSpec*, FullScreenStages* self) { self->awaitStillness(); }

gboolean FullScreenStages::keyPressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                      FullScreenStages* self) {
  // A followed window is enough, even with in_ false: the window may still be full screen after
  // the engine said it left.
  if (keyval != GDK_KEY_Escape || (!self->in_ && self->window_ == nullptr)) return FALSE;
  // The engine leaves too when it hears the key; a second request to leave is answered alike.
  self->askPageToLeave();
  self->awaitStillness();
  return FALSE;
}

void FullScreenStages::leave() {
  if (!in_ || leaveAsked_) return;
  leaveAsked_ = true;
  askPageToLeave();
  GtkWindow* window = windowOf(view_.get());
  // Unlike giveWindowBack(), this asks even when the window does not count as full screen yet, as
  // it may still be on its way in.
  if (window != nullptr && !windowWasFullScreen_) gtk_window_unfullscreen(window);
}

void FullScreenStages::watchWindow() {
  GtkWindow* window = windowOf(view_.get());
  if (window == window_) return;
  unwatchWindow();
  if (window == nullptr) return;
  // The reference keeps the pointer valid until unwatchWindow(), even if the view moves to another
  // window or this one is closed.
  window_ = GTK_WINDOW(g_object_ref(window));
  windowHandler_ = g_signal_connect(window_, "notify::fullscreened", G_CALLBACK(&windowChanged), this);
}

void FullScreenStages::unwatchWindow() {
  if (window_ == nullptr) return;
  // Disconnected before the reference is dropped, which may be the last one.
  g_signal_handler_disconnect(window_, std::exchange(windowHandler_, 0));
  g_object_unref(std::exchange(window_, nullptr));
}

void FullScreenStages::giveWindowBack() {
  GtkWindow* window = window_ != nullptr ? window_ : windowOf(view_.get());
  if (window != nullptr && !windowWasFullScreen_ && gtk_window_is_fullscreen(window)) gtk_window_unfullscreen(window);
}

void FullScreenStages::askPageToLeave() {
  webkit_web_view_evaluate_javascript(view_.get(), kExitScript.data(), static_cast<gssize>(kExitScript.size()),
                                      kScriptWorld, nullptr, nullptr, nullptr, nullptr);
}

void FullScreenStages::awaitStillness() {
  stopWaiting();
  // Each call starts the full wait anew: with changes at 0, 300 and 900 ms, the page is asked at
  // about 1900 ms.
  still_ = g_timeout_add_once(
      static_cast<guint>(kStill.count()),
      [](gpointer data) {
        auto* self = static_cast<FullScreenStages*>(data);
        // GLib removes a one-shot source itself; a kept id would make stopWaiting() remove a
        // source that is gone, and settle() take it for a new wait.
        self->still_ = 0;
        base::spawn(self->settle(), *self->lifetime_);
      },
      this);
}

void FullScreenStages::stopWaiting() {
  if (still_ != 0) g_source_remove(std::exchange(still_, 0));
}

base::Task<void> FullScreenStages::settle() {
  const base::GObjectPtr<JSCValue> value = co_await scriptInWorld(view_, kStandingScript, kScriptWorld);
  if (!value) co_return;
  const bool standing = jsc_value_is_boolean(value.get()) && jsc_value_to_boolean(value.get());
  // Something moved while the page answered: the next stillness decides.
  if (still_ != 0) co_return;
  // Stuck on the way in, with told, engineIn and windowFull true and the rest false, this gives
  // tell = false and windowLeaves = true. stopFollowing stays false, so the window's own change
  // starts another wait; that one still follows the window, as engineIn is true until the engine
  // says it left.
  const FullScreenSettling settling = settleFullScreen({
      .pageIn = standing,
      .told = in_,
      .engineIn = engineIn_,
      .windowFull = window_ != nullptr && gtk_window_is_fullscreen(window_),
      .windowWasFull = windowWasFullScreen_,
  });
  if (settling.tell) {
    log::pages.info("A page's full screen was left between stages: the tab follows the page, {}",
                    standing ? "in full screen" : "out of full screen");
    // Set before the report, so a callback that reads inFullScreen() finds the new value.
    in_ = *settling.tell;
    report_(in_);
  }
  if (standing) co_return;
  leaveAsked_ = false;
  if (settling.windowLeaves) {
    log::pages.info("The window leaves the full screen of a page that has nothing there");
    giveWindowBack();
  }
  if (settling.stopFollowing) unwatchWindow();
}

}  // namespace velmora::pages
