#include "tests/support/MainLoop.hpp"

#include <glib.h>

namespace velmora::testsupport {

namespace {

// Runs the main context until `done` answers true or the monotonic clock reaches `deadline`.
bool spinTill(const std::function<bool()>& done, gint64 deadline) {
  GMainContext* context = g_main_context_ref_thread_default();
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

gint64 after(std::chrono::milliseconds duration) {
  return g_get_monotonic_time() + static_cast<gint64>(duration.count()) * 1000;
}

}  // namespace

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return spinTill(done, after(timeout));
}

void spinFor(std::chrono::milliseconds duration) {
  const gint64 end = after(duration);
  spinTill([end] { return g_get_monotonic_time() >= end; }, end);
}

bool staysFalse(const std::function<bool()>& happened, std::chrono::milliseconds duration) {
  return !spinTill(happened, after(duration));
}

}  // namespace velmora::testsupport
