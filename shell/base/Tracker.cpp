#include "shell/base/Tracker.hpp"

#include <glib.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "shell/base/ObservationPoint.hpp"

namespace velmora::base {

namespace detail {

// The tracker being run on this thread, with the generation of that run.
struct Scope {
  TrackerCore* core = nullptr;
  std::uint64_t generation = 0;
};
thread_local Scope currentScope;

class ScopeGuard {
 public:
  explicit ScopeGuard(Scope next) : saved_(currentScope) { currentScope = next; }
  ~ScopeGuard() { currentScope = saved_; }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Scope saved_;
};

class TrackerCore;

// The trackers invalidated on this thread while a batch is open, with the depth of open batches.
struct Batch {
  int depth = 0;
  std::vector<std::weak_ptr<TrackerCore>> waiting;
};
thread_local Batch currentBatch;

class TrackerCore : public std::enable_shared_from_this<TrackerCore> {
 public:
  TrackerCore(std::function<void()> read, GMainContext* context)
      : read_(std::move(read)), context_(context ? g_main_context_ref(context) : g_main_context_ref_thread_default()) {}

  ~TrackerCore() {
    cancelPending();
    g_main_context_unref(context_);
  }

  void run() {
    // The read may destroy the tracker that owns this core; keep the core alive until it returns.
    auto self = shared_from_this();
    ++generation_;
    ++runs_;
    ScopeGuard guard({this, generation_});
    read_();
  }

  // A property read by run `generation` changed.
  void invalidate(std::uint64_t generation) {
    if (stopped_ || generation != generation_ || pending_) return;
    pending_ = g_idle_source_new();
    // Ahead of GTK's layout and drawing, so a view re-reads before it is drawn.
    g_source_set_priority(pending_, G_PRIORITY_HIGH_IDLE);
    g_source_set_callback(pending_, &TrackerCore::onIdle, this, nullptr);
    g_source_attach(pending_, context_);
    if (currentBatch.depth > 0) currentBatch.waiting.push_back(weak_from_this());
  }

  // Runs a waiting re-run now when this thread owns the tracker's context; otherwise it stays for
  // its turn there.
  void catchUp() {
    if (g_main_context_is_owner(context_)) flush();
  }

  void flush() {
    if (!pending_ || stopped_) return;
    cancelPending();
    run();
  }

  void stop() {
    stopped_ = true;
    cancelPending();
  }

  std::uint64_t generation() const { return generation_; }
  unsigned runs() const { return runs_; }
  bool pending() const { return pending_ != nullptr; }

 private:
  static gboolean onIdle(gpointer data) {
    auto* core = static_cast<TrackerCore*>(data);
    g_source_unref(core->pending_);
    core->pending_ = nullptr;
    if (!core->stopped_) core->run();
    return G_SOURCE_REMOVE;
  }

  void cancelPending() {
    if (!pending_) return;
    g_source_destroy(pending_);
    g_source_unref(pending_);
    pending_ = nullptr;
  }

  std::function<void()> read_;
  GMainContext* context_;
  GSource* pending_ = nullptr;
  std::uint64_t generation_ = 0;
  unsigned runs_ = 0;
  bool stopped_ = false;
};

}  // namespace detail

void ObservationPoint::noteRead() const {
  const auto scope = detail::currentScope;
  if (!scope.core) return;
  // Drop readers that are gone or have re-run since they registered, and register once.
  bool present = false;
  std::erase_if(readers_, [&](const Reader& reader) {
    auto core = reader.core.lock();
    if (!core || core->generation() != reader.generation) return true;
    if (core.get() == scope.core) present = true;
    return false;
  });
  if (!present) readers_.push_back({scope.core->weak_from_this(), scope.generation});
}

void ObservationPoint::noteChange() {
  // Every reader hears of this change once; it registers again when it re-reads.
  auto readers = std::exchange(readers_, {});
  for (const auto& reader : readers) {
    if (auto core = reader.core.lock()) core->invalidate(reader.generation);
  }
}

std::size_t ObservationPoint::readerCount() const {
  return static_cast<std::size_t>(std::count_if(readers_.begin(), readers_.end(), [](const Reader& reader) {
    auto core = reader.core.lock();
    return core && core->generation() == reader.generation;
  }));
}

Tracker::Tracker(std::function<void()> read) : Tracker(std::move(read), nullptr) {}

Tracker::Tracker(std::function<void()> read, GMainContext* context)
    : core_(std::make_shared<detail::TrackerCore>(std::move(read), context)) {
  core_->run();
}

Tracker::~Tracker() {
  if (core_) core_->stop();
}

Tracker::Tracker(Tracker&&) noexcept = default;

Tracker& Tracker::operator=(Tracker&& other) noexcept {
  if (this != &other) {
    if (core_) core_->stop();
    core_ = std::move(other.core_);
  }
  return *this;
}

unsigned Tracker::runCount() const { return core_ ? core_->runs() : 0; }

bool Tracker::isPending() const { return core_ && core_->pending(); }

void Tracker::flush() {
  if (core_) core_->flush();
}

TrackerBatch::TrackerBatch() { ++detail::currentBatch.depth; }

TrackerBatch::~TrackerBatch() {
  auto& batch = detail::currentBatch;
  if (batch.depth > 1) {
    --batch.depth;
    return;
  }
  // Still open while catching up, so re-runs that invalidate other trackers queue them here.
  constexpr int rounds = 4;
  for (int round = 0; round < rounds && !batch.waiting.empty(); ++round) {
    auto waiting = std::exchange(batch.waiting, {});
    for (const auto& weak : waiting) {
      if (auto core = weak.lock()) core->catchUp();
    }
  }
  batch.waiting.clear();
  batch.depth = 0;
}

void untracked(const std::function<void()>& read) {
  detail::ScopeGuard guard({});
  read();
}

}  // namespace velmora::base
