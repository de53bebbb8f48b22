#include "shell/base/MainInbox.hpp"

#include <glib.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace velmora::base {

// The work and the deadline are shared between the posting threads and the context's source. The
// deadline is kept here rather than as the source's ready time: setting that wakes the loop, which
// would cost the very turn the inbox saves.
namespace detail {

struct MainInboxShared {
  mutable std::mutex mutex;
  std::vector<MainInbox::Work> waiting;
  std::optional<gint64> deadline;  // on the monotonic clock, in microseconds
  GMainContext* context = nullptr;
  GSource* source = nullptr;
};

}  // namespace detail

namespace {

using Shared = detail::MainInboxShared;
using Work = MainInbox::Work;

struct InboxSource {
  GSource source;
  std::weak_ptr<Shared>* shared;
};

std::shared_ptr<Shared> sharedOf(GSource* source) { return reinterpret_cast<InboxSource*>(source)->shared->lock(); }

// Whether the source is due: work waits, or the deadline has come. Otherwise `timeout`, when given,
// is the wait until the deadline in milliseconds, or -1.
bool due(GSource* source, gint* timeout) {
  if (timeout) *timeout = -1;
  auto shared = sharedOf(source);
  if (!shared) return false;
  std::lock_guard lock(shared->mutex);
  if (!shared->waiting.empty()) return true;
  if (!shared->deadline) return false;
  const gint64 left = *shared->deadline - g_get_monotonic_time();
  if (left <= 0) return true;
  if (timeout) *timeout = static_cast<gint>(std::min<gint64>((left + 999) / 1000, G_MAXINT));
  return false;
}

gboolean prepare(GSource* source, gint* timeout) { return due(source, timeout); }

gboolean check(GSource* source) { return due(source, nullptr); }

gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
  auto shared = sharedOf(source);
  if (!shared) return G_SOURCE_CONTINUE;
  std::vector<Work> work;
  {
    std::lock_guard lock(shared->mutex);
    work = std::exchange(shared->waiting, {});
    shared->deadline.reset();
  }
  for (auto& item : work) item();
  return G_SOURCE_CONTINUE;
}

void finalize(GSource* source) { delete reinterpret_cast<InboxSource*>(source)->shared; }

GSourceFuncs inboxFuncs = {prepare, check, dispatch, finalize, nullptr, nullptr};

}  // namespace

MainInbox::MainInbox(GMainContext* context) : shared_(std::make_shared<Shared>()) {
  shared_->context = context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  GSource* source = g_source_new(&inboxFuncs, sizeof(InboxSource));
  reinterpret_cast<InboxSource*>(source)->shared = new std::weak_ptr<Shared>(shared_);
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_name(source, "velmora main inbox");
  g_source_attach(source, shared_->context);
  shared_->source = source;
}

MainInbox::~MainInbox() {
  GSource* source = nullptr;
  std::vector<Work> dropped;
  {
    std::lock_guard lock(shared_->mutex);
    source = std::exchange(shared_->source, nullptr);
    dropped = std::exchange(shared_->waiting, {});
  }
  g_source_destroy(source);
  g_source_unref(source);
  g_main_context_unref(shared_->context);
}

void MainInbox::expect(std::optional<std::chrono::milliseconds> within) {
  bool wake = false;
  {
    std::lock_guard lock(shared_->mutex);
    if (within)
      shared_->deadline = g_get_monotonic_time() + std::chrono::microseconds(*within).count();
    else
      shared_->deadline.reset();
    // Work that was waiting for a deadline now gone runs at once.
    wake = !within && !shared_->waiting.empty();
  }
  if (wake) g_main_context_wakeup(shared_->context);
}

void MainInbox::post(Work work) {
  bool wake = false;
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->source) return;
    shared_->waiting.push_back(std::move(work));
    // Before the deadline the loop wakes for it anyway, at the latest then.
    wake = !shared_->deadline || g_get_monotonic_time() >= *shared_->deadline;
  }
  if (wake) g_main_context_wakeup(shared_->context);
}

bool MainInbox::hasWaiting() const {
  std::lock_guard lock(shared_->mutex);
  return !shared_->waiting.empty();
}

}  // namespace velmora::base
