#pragma once

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/support/MainLoop.hpp"

namespace velmora::window::testing {

// Runs a script in the page and answers its result as text; empty, and the test failed, when it gave
// none in time.
inline std::string evaluateInPage(WebKitWebView* view, const std::string& script) {
  struct Answer {
    bool done = false;
    std::string text;
  };
  auto answer = std::make_shared<Answer>();
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Answer>> owner(static_cast<std::shared_ptr<Answer>*>(data));
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          (*owner)->text = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
        }
        (*owner)->done = true;
      },
      new std::shared_ptr<Answer>(answer));
  if (!testsupport::spinUntil([&] { return answer->done; })) ADD_FAILURE() << "the page never answered: " << script;
  return answer->text;
}

// Whether the page shows, laid out at its view's width: a click sent before that may land before
// the page knows where its parts are, and be lost.
inline bool laidOutAtViewWidth(WebKitWebView* view) {
  return view != nullptr && evaluateInPage(view, "String(innerWidth) + ' ' + document.visibilityState") ==
                                std::to_string(gtk_widget_get_width(GTK_WIDGET(view))) + " visible";
}

}  // namespace velmora::window::testing
