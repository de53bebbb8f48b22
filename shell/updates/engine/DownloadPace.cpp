/*
 * Bounds a download with two GLib timers: a repeating one that checks the bytes counted in each
 * window, and a single one for the total time worked out from the length. Both end in stop(),
 * which records the reason and cancels the cancellable. Bytes are reported through received(), and
 * a failed download's error goes through late(), which replaces it when one of the timers had
 * stopped the download.
 */
#include "shell/updates/engine/DownloadPace.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace velmora::updates {

std::chrono::milliseconds longestDownload(std::uint64_t length, const LeastPace& pace) {
  if (pace.averageBytesPerSecond == 0) return pace.longest;
  // Whole seconds rounded up, so that no length is given less time than it needs at the pace;
  // the division keeps every figure far below an overflow.
  const std::uint64_t seconds = length / pace.averageBytesPerSecond + (length % pace.averageBytesPerSecond != 0);
  // Keeps the multiplication by 1000 within what 64-bit milliseconds can hold.
  const std::uint64_t most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 1000);
  const auto needed = std::chrono::milliseconds(static_cast<std::int64_t>(std::min(seconds, most) * 1000));
  // Compared by subtraction, so that a huge `needed` is never added to the allowance. With the
  // default pace, 8 MiB needs 1,024 s and gets 1,624 s in all; from 13,800 s needed (about 108
  // MiB) on, the four hours apply.
  if (needed >= pace.longest - std::min(pace.allowance, pace.longest)) return pace.longest;
  return std::min(pace.allowance + needed, pace.longest);
}

namespace {

// A GLib timeout counts in unsigned milliseconds.
guint timeoutOf(std::chrono::milliseconds span) {
  // A longer span is cut to this rather than wrapping round to a short timeout.
  const auto most = static_cast<std::chrono::milliseconds::rep>(std::numeric_limits<guint>::max());
  return static_cast<guint>(std::clamp<std::chrono::milliseconds::rep>(span.count(), 0, most));
}

}  // namespace

DownloadPace::DownloadPace(LeastPace pace, std::uint64_t length, GCancellable* outer)
    : pace_(pace), whole_(longestDownload(length, pace)), cancel_(g_cancellable_new()), link_(outer) {
  link_.link(cancel_.get());
  windowTimer_ = g_timeout_add(timeoutOf(pace_.window), &DownloadPace::endOfWindow, this);
  wholeTimer_ = g_timeout_add(timeoutOf(whole_), &DownloadPace::endOfDownload, this);
}

DownloadPace::~DownloadPace() {
  if (windowTimer_ != 0) g_source_remove(windowTimer_);
  if (wholeTimer_ != 0) g_source_remove(wholeTimer_);
}

gboolean DownloadPace::endOfWindow(gpointer data) {
  auto* self = static_cast<DownloadPace*>(data);
  // Reads the count and zeroes it in one step: each window starts from nothing, so a fast one
  // earns no credit for a slow one.
  if (std::exchange(self->inWindow_, 0) >= self->pace_.bytes) return G_SOURCE_CONTINUE;
  self->windowTimer_ = 0;
  self->stop(Behind::inAWindow);
  return G_SOURCE_REMOVE;
}

gboolean DownloadPace::endOfDownload(gpointer data) {
  auto* self = static_cast<DownloadPace*>(data);
  self->wholeTimer_ = 0;
  self->stop(Behind::inAll);
  return G_SOURCE_REMOVE;
}

void DownloadPace::stop(Behind why) {
  // The first reason stands, since the other timer may still fire after the cancel and must not
  // change what late() reports.
  if (behind_ == Behind::no) behind_ = why;
  g_cancellable_cancel(cancel_.get());
}

UpdateError DownloadPace::late(UpdateError error) const {
  switch (behind_) {
    case Behind::no:
      break;
    case Behind::inAWindow:
      return UpdateError::engine(UpdateErrorCode::downloadFailed,
                                 fmt::format("the archive came slower than {} bytes in {} ms", pace_.bytes,
                                             static_cast<long long>(pace_.window.count())));
    case Behind::inAll:
      return UpdateError::engine(UpdateErrorCode::downloadFailed,
                                 fmt::format("the archive did not arrive within the {} ms its length allows",
                                             static_cast<long long>(whole_.count())));
  }
  return error;
}

}  // namespace velmora::updates
