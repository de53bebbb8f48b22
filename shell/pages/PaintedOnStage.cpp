#include "shell/pages/PaintedOnStage.hpp"

#include <webkit/webkit.h>

#include <chrono>

#include "shell/base/GioAsync.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/base/Sleep.hpp"

// How WebKitGTK 2.50 answers a wait for a page's next paint, and so why the steps below prove that
// it has answered:
// - The wait is a message to the page's web process, which answers with a message of its own when
//   it next paints the page: at every layer flush of a composited page, and at every paint of a
//   region that needed painting of a page that is not. The browser side takes the answer when
//   that message arrives; the messages between the two arrive in the order they were sent.
// - Animation frames a page's scripts asked for run at the start of such a paint, before its
//   answer goes out, and a frame asked for during one runs in a later one.
// - A change of the view's background colour marks the whole page as needing paint, and a page
//   that does not show paints nothing.
// So: a first round trip makes sure that the browser side has sent every wait it began before
// (the page asked for each of them before this call); the colour change makes the next paint a
// real one; and a script answering from its third animation frame answers only after the answer of
// a paint that followed the change, the third frame covering a page that starts to composite in
// the first. The only paint that answers no wait is the one the engine makes while it resizes the
// page, so the view must keep its size throughout: the stage sees to that, and a size that changed
// anyway makes the answer false.
namespace velmora::pages {
namespace {

using namespace std::chrono_literals;

// Apart from the page's own scripts, which could replace the functions these use.
constexpr const char* kWorld = "velmora-views";
constexpr const char* kRoundTrip = "return true;";
constexpr const char* kAfterThirdFrame =
    "return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => "
    "requestAnimationFrame(() => done(true)))));";
// How often to look whether the stage has laid the view out yet.
constexpr auto kLookAgain = 20ms;

bool onStage(WebKitWebView* view, StageSize size) {
  GtkWidget* widget = GTK_WIDGET(view);
  return gtk_widget_get_mapped(widget) && gtk_widget_get_width(widget) == size.width &&
         gtk_widget_get_height(widget) == size.height;
}

// Runs `body` as an async function in the page, apart from its scripts; answers whether it
// returned true.
base::Task<bool> answersTrue(WebKitWebView* view, const char* body) {
  auto start = [view, body](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_web_view_call_async_javascript_function(view, body, -1, nullptr, kWorld, nullptr, cancellable, callback,
                                                   data);
  };
  base::AsyncResult result = co_await base::gioCall(start);
  GError* failure = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result.get(), &failure);
  base::GErrorPtr error(failure);
  base::GObjectPtr<JSCValue> held(value);
  co_return value != nullptr&& jsc_value_is_boolean(value) && jsc_value_to_boolean(value) != FALSE;
}

}  // namespace

base::Task<bool> paintedOnStage(WebViewRef view, StageSize size) {
  WebKitWebView* raw = view.get();
  if (size.width <= 0 || size.height <= 0) co_return false;
  // The stage gives the view its size at its window's next layout.
  while (!onStage(raw, size)) co_await base::sleepFor(kLookAgain);
  const bool reached = co_await answersTrue(raw, kRoundTrip);
  if (!reached) co_return false;
  GdkRGBA colour;
  webkit_web_view_get_background_color(raw, &colour);
  colour.red = colour.red < 0.5 ? colour.red + 0.25 : colour.red - 0.25;
  webkit_web_view_set_background_color(raw, &colour);
  const bool painted = co_await answersTrue(raw, kAfterThirdFrame);
  co_return painted&& onStage(raw, size);
}

}  // namespace velmora::pages
