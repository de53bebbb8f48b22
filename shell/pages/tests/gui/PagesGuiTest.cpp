/*
 * Shared helpers that let tests drive an asynchronous web view step by step. Signal handlers and
 * callbacks write into plain fields, and the waiting functions run the main loop until those
 * fields change or time runs out. A view is normally put into a PageWindow first, then given a
 * LoadRecorder, which loadAndWait needs in order to notice the end of a load.
 */
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {

// The handlers hold this object's address and the destructor uses the view, so the recorder has to
// go before the view does.
LoadRecorder::LoadRecorder(WebKitWebView* view) : view_(view) {
  handlers_.push_back(g_signal_connect(view, "load-changed",
                                       G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                                         // The engine also reports a failed load as finished, so
                                         // failures must be checked to tell the two apart.
                                         if (event == WEBKIT_LOAD_FINISHED)
                                           ++static_cast<LoadRecorder*>(self)->finished;
                                       }),
                                       this));
  handlers_.push_back(g_signal_connect(
      view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer self) {
        static_cast<LoadRecorder*>(self)->failures.push_back(std::string(g_quark_to_string(error->domain)) + " " +
                                                             std::to_string(error->code));
        return TRUE;  // no engine error page, which a next load would cancel
      }),
      this));
}

LoadRecorder::~LoadRecorder() {
  for (gulong id : handlers_) g_signal_handler_disconnect(view_, id);
}

PageWindow::PageWindow(const WebViewRef& view, int width, int height) : window_(GTK_WINDOW(gtk_window_new())) {
  gtk_window_set_default_size(window_, width, height);
  gtk_window_set_child(window_, view.widget());
  gtk_window_present(window_);
  // Returns only once the view has a width, so tests can rely on a laid out page.
  if (!testsupport::spinUntil([&] { return gtk_widget_get_width(view.widget()) > 0; }))
    ADD_FAILURE() << "the page's window was never laid out";
}

PageWindow::~PageWindow() {
  // The view is taken out first, so it is not torn down along with the window.
  gtk_window_set_child(window_, nullptr);
  gtk_window_destroy(window_);
}

bool loadAndWait(WebKitWebView* view, const std::string& uri, LoadRecorder& recorder) {
  // Counting from the current value lets one recorder serve several loads: with 1 finished, the
  // wait ends at 2.
  const int before = recorder.finished;
  webkit_web_view_load_uri(view, uri.c_str());
  return testsupport::spinUntil([&] { return recorder.finished > before; }, 15s);
}

std::string evaluate(WebKitWebView* view, const std::string& script) {
  struct State {
    bool done = false;
    std::string text;
  } state;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        // A script that throws gives no value. The text then stays empty, but done is still set,
        // so the wait ends.
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          s->text = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
        }
        s->done = true;
      },
      &state);
  if (!testsupport::spinUntil([&] { return state.done; })) ADD_FAILURE() << "the page never answered: " << script;
  return state.text;
}

// The factory is null until this has run, so a fixture with its own SetUp calls this one first.
void PagesGuiTest::SetUp() {
  factory = std::make_unique<WebViewFactory>(WebsiteStorage::inMemory, std::filesystem::path());
}

}  // namespace velmora::pages::testing
