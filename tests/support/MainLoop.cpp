#include "tests/support/MainLoop.hpp"

#include <glib.h>

namespace velmora::testsupport {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  GMainContext* context = g_main_context_ref_thread_default();
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(timeout.count()) * 1000;
  bool result = done();
  while (!result && g_get_monotonic_time() < deadline) {
    // A wake-up source so that a quiet context still comes back to check the time.
    GSource* wake = g_timeout_source_new(5);
    g_source_set_callback(
        wake, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(wake, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(wake);
    g_source_unref(wake);
    result = done();
  }
  g_main_context_unref(context);
  return result;
}

void spinFor(std::chrono::milliseconds duration) {
  const gint64 end = g_get_monotonic_time() + static_cast<gint64>(duration.count()) * 1000;
  spinUntil([end] { return g_get_monotonic_time() >= end; }, duration + std::chrono::seconds(1));
}

}  // namespace velmora::testsupport
