/*
 * Arms one GLib timer at construction. When it fires, it marks the deadline as passed and cancels
 * the cancellable, and late() uses that mark to tell a timeout from other failures.
 */
#include "shell/updates/engine/Deadline.hpp"

namespace velmora::updates {

Deadline::Deadline(std::chrono::milliseconds limit, GCancellable* outer)
    : limit_(limit), cancel_(g_cancellable_new()), link_(outer) {
  link_.link(cancel_.get());
  timer_ = g_timeout_add(static_cast<guint>(limit.count()), &Deadline::expire, this);
}

Deadline::~Deadline() {
  if (timer_ != 0) g_source_remove(timer_);
}

gboolean Deadline::expire(gpointer data) {
  auto* self = static_cast<Deadline*>(data);
  // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared here; the destructor would
  // otherwise remove a source that is gone.
  self->timer_ = 0;
  self->passed_ = true;
  g_cancellable_cancel(self->cancel_.get());
  return G_SOURCE_REMOVE;
}

UpdateError Deadline::late(UpdateErrorCode failure, UpdateError error) const {
  if (!passed_) return error;
  const base::GErrorPtr timedOut(g_error_new(G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "no whole answer within %lld ms",
                                             static_cast<long long>(limit_.count())));
  return UpdateError::engine(failure, timedOut->message, UpdateError::fromGError(*timedOut));
}

}  // namespace velmora::updates
