/*
 * Arms a one-shot GLib timeout on the task's own context, whose callback resumes the coroutine
 * through a Resumption shared with the awaiter.
 */
#include "shell/base/Sleep.hpp"

#include <glib.h>

namespace velmora::base::detail {

SleepAwaiter::~SleepAwaiter() {
  if (resumption_) resumption_->abandoned = true;
  if (source_) {
    g_source_destroy(source_);
    g_source_unref(source_);
  }
}

void SleepAwaiter::start(std::coroutine_handle<> handle, PromiseBase& promise) {
  resumption_ = std::make_shared<Resumption>(handle, promise);
  // Without the clamp, -5 ms would become 4294967291 ms, about 49 days.
  const auto milliseconds = delay_.count() < 0 ? 0u : static_cast<guint>(delay_.count());
  source_ = g_timeout_source_new(milliseconds);
  g_source_set_callback(
      source_,
      [](gpointer data) -> gboolean {
        // Copied: resuming may destroy the awaiter and with it the pointer in the source.
        auto resumption = *static_cast<std::shared_ptr<Resumption>*>(data);
        resumeChecked(resumption);
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Resumption>(resumption_),
      [](gpointer data) { delete static_cast<std::shared_ptr<Resumption>*>(data); });
  // The context takes its own reference; the one in source_ lasts until the destructor drops it.
  g_source_attach(source_, promise.context());
}

}  // namespace velmora::base::detail
