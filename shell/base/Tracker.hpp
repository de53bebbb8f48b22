#pragma once

#include <functional>
#include <memory>

typedef struct _GMainContext GMainContext;

namespace velmora::base {

namespace detail {
class TrackerCore;
}

// A tracking reader: runs `read` at once and again, once, one main-loop turn after any observable
// property it read has changed, however many changes arrived in that turn. Each run registers
// afresh for the properties that run reads, so a reader follows exactly what it last looked at.
// Destroying the tracker stops it; a pending run is dropped.
class Tracker {
 public:
  // Re-runs on the thread-default main context of the calling thread.
  explicit Tracker(std::function<void()> read);
  Tracker(std::function<void()> read, GMainContext* context);
  ~Tracker();
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;
  Tracker(Tracker&&) noexcept;
  Tracker& operator=(Tracker&&) noexcept;

  // How many times `read` has run (for tests and diagnostics).
  unsigned runCount() const;
  // Whether a re-run is waiting for the next main-loop turn.
  bool isPending() const;
  // Runs a waiting re-run now instead of on the next main-loop turn; nothing when none waits.
  void flush();

 private:
  std::shared_ptr<detail::TrackerCore> core_;
};

// While a batch is open on a thread, a tracker on a main context that thread owns re-runs when the
// outermost batch closes instead of on a later main-loop turn. A callback that delivers a burst of
// changes opens one, so its readers catch up within the same turn and the loop does not wake once
// more just for them. Re-runs that change what other trackers read are caught up too, a few rounds
// deep; anything further, or on a context this thread does not own, keeps its next-turn re-run.
class TrackerBatch {
 public:
  TrackerBatch();
  ~TrackerBatch();
  TrackerBatch(const TrackerBatch&) = delete;
  TrackerBatch& operator=(const TrackerBatch&) = delete;
};

// Runs `read` without registering it with the tracker that is running now, if any.
void untracked(const std::function<void()>& read);

}  // namespace velmora::base
