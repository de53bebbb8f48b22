#include "shell/updates/engine/Deadline.hpp"

namespace velmora::updates {
namespace {

void cancelOther(GCancellable*, gpointer other) { g_cancellable_cancel(G_CANCELLABLE(other)); }

}  // namespace

Deadline::Deadline(std::chrono::milliseconds limit, GCancellable* outer)
    : limit_(limit), cancel_(g_cancellable_new()), outer_(outer) {
  if (outer_ != nullptr)
    linked_ = g_cancellable_connect(outer_, G_CALLBACK(cancelOther), g_object_ref(cancel_.get()), g_object_unref);
  timer_ = g_timeout_add(static_cast<guint>(limit.count()), &Deadline::expire, this);
}

Deadline::~Deadline() {
  if (timer_ != 0) g_source_remove(timer_);
  if (outer_ != nullptr && linked_ != 0) g_cancellable_disconnect(outer_, linked_);
}

gboolean Deadline::expire(gpointer data) {
  auto* self = static_cast<Deadline*>(data);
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
