#include "shell/updates/engine/DownloadPace.hpp"

#include <fmt/format.h>

#include <utility>

namespace velmora::updates {

DownloadPace::DownloadPace(LeastPace pace, GCancellable* outer)
    : pace_(pace), cancel_(g_cancellable_new()), link_(outer) {
  link_.link(cancel_.get());
  timer_ = g_timeout_add(static_cast<guint>(pace_.window.count()), &DownloadPace::endOfWindow, this);
}

DownloadPace::~DownloadPace() {
  if (timer_ != 0) g_source_remove(timer_);
}

gboolean DownloadPace::endOfWindow(gpointer data) {
  auto* self = static_cast<DownloadPace*>(data);
  if (std::exchange(self->inWindow_, 0) >= self->pace_.bytes) return G_SOURCE_CONTINUE;
  self->timer_ = 0;
  self->behind_ = true;
  g_cancellable_cancel(self->cancel_.get());
  return G_SOURCE_REMOVE;
}

UpdateError DownloadPace::late(UpdateError error) const {
  if (!behind_) return error;
  return UpdateError::engine(UpdateErrorCode::downloadFailed,
                             fmt::format("the archive came slower than {} bytes in {} ms", pace_.bytes,
                                         static_cast<long long>(pace_.window.count())));
}

}  // namespace velmora::updates
