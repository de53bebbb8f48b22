/*
 * Turns the engine's callback-style script evaluation into an awaitable task: the start lambda
 * issues the call, and the result is unpacked once the wait is over.
 */
#include "shell/pages/ScriptInWorld.hpp"

#include <utility>

#include "shell/base/GioAsync.hpp"

namespace velmora::pages {

base::Task<base::GObjectPtr<JSCValue>> scriptInWorld(WebViewRef view, std::string_view script, const char* world) {
  auto start = [raw = view.get(), script, world](GCancellable* cancellable, GAsyncReadyCallback callback,
                                                 gpointer data) {
    webkit_web_view_evaluate_javascript(raw, script.data(), static_cast<gssize>(script.size()), world, nullptr,
                                        cancellable, callback, data);
  };
  base::AsyncResult result = co_await base::gioCall(start);
  // The null error argument drops the reason, so a failure shows only as an empty value.
  base::GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(view.get(), result.get(), nullptr));
  co_return value;
}

}  // namespace velmora::pages
