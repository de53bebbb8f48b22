#include "shell/base/Task.hpp"

#include <glib.h>

#include <exception>
#include <stdexcept>

#include "shell/base/Log.hpp"

#if defined(__SANITIZE_THREAD__)
#define VELMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_THREAD_SANITIZER 1
#endif
#endif

#if defined(VELMORA_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace velmora::base::detail {

namespace {

// A resumption posted from another thread reaches the task's thread through the main context's
// queue, whose lock ThreadSanitizer cannot see (GLib locks with bare futexes). These two mark the
// hand-off, so that what the poster wrote before posting counts as seen by the task.
void handOver([[maybe_unused]] const void* resumption) {
#if defined(VELMORA_THREAD_SANITIZER)
  __tsan_release(const_cast<void*>(resumption));
#endif
}

void takeOver([[maybe_unused]] const void* resumption) {
#if defined(VELMORA_THREAD_SANITIZER)
  __tsan_acquire(const_cast<void*>(resumption));
#endif
}

}  // namespace

PromiseBase::~PromiseBase() {
  if (running) running->root = nullptr;
  if (start) start->abandoned = true;
  if (listed_) {
    if (auto tasks = owner_.lock()) tasks->roots.erase(this);
  }
  if (ownsContext_) g_main_context_unref(context_);
}

PromiseBase& PromiseBase::root() {
  PromiseBase* root = this;
  while (root->parent_) root = root->parent_;
  return *root;
}

void PromiseBase::abandon() {
  PromiseBase& top = root();
  if (top.detached) top.self.destroy();
}

void PromiseBase::dropIfWaiting() {
  if (running == nullptr && detached) self.destroy();
}

void PromiseBase::adoptFrom(PromiseBase& parent, std::coroutine_handle<> next) {
  parent_ = &parent;
  continuation = next;
  owner_ = parent.owner_;
  hasOwner_ = parent.hasOwner_;
  context_ = parent.context_;
}

void PromiseBase::makeRoot(std::weak_ptr<OwnedTasks> owner, bool hasOwner, GMainContext* context) {
  owner_ = std::move(owner);
  hasOwner_ = hasOwner;
  if (auto tasks = owner_.lock()) {
    tasks->roots.insert(this);
    listed_ = true;
  }
  context_ = context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  ownsContext_ = true;
  detached = true;
}

void reportFailedTask(std::exception_ptr exception) noexcept {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    // What an exception says may name files (a file system error does): private.
    log::app.fault("a task failed: {}", log::secret(std::string(error.what())));
  } catch (...) {
    log::app.fault("a task failed with an unknown exception");
  }
}

void resumeChecked(const std::shared_ptr<Resumption>& resumption) {
  if (resumption->abandoned) return;
  PromiseBase& root = resumption->promise->root();
  if (root.ownerGone()) {
    root.abandon();
    return;
  }
  // While the chain runs its owner may end; the chain is then dropped as soon as it waits again,
  // so that what it waits for is cancelled at once rather than when the wait ends.
  RunningMark mark{&root};
  RunningMark* outer = std::exchange(root.running, &mark);
  resumption->handle.resume();
  if (mark.root == nullptr) return;
  root.running = outer;
  if (outer == nullptr && root.ownerGone()) root.abandon();
}

Resumption::Resumption(std::coroutine_handle<> h, PromiseBase& p)
    : handle(h),
      promise(&p),
      context(p.context() != nullptr ? g_main_context_ref(p.context()) : g_main_context_ref_thread_default()) {}

Resumption::~Resumption() { g_main_context_unref(context); }

void resumeOnContext(std::shared_ptr<Resumption> resumption) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  GMainContext* context = resumption->context;
  auto* held = new std::shared_ptr<Resumption>(std::move(resumption));
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        takeOver(data);
        resumeChecked(*static_cast<std::shared_ptr<Resumption>*>(data));
        return G_SOURCE_REMOVE;
      },
      held,
      [](gpointer data) {
        takeOver(data);
        delete static_cast<std::shared_ptr<Resumption>*>(data);
      });
  // Everything the main context will read or free was made by now.
  handOver(held);
  g_source_attach(source, context);
  g_source_unref(source);
}

void startSpawned(PromiseBase& root, std::coroutine_handle<> handle, std::weak_ptr<OwnedTasks> owner, bool hasOwner,
                  GMainContext* context) {
  root.makeRoot(std::move(owner), hasOwner, context);
  root.start = std::make_shared<Resumption>(handle, root);
  // A spawned task that never started is destroyed instead when its owner is gone by then.
  resumeOnContext(root.start);
}

void iterateUntil(GMainContext* context, const bool& done) {
  GMainContext* used = context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  while (!done) g_main_context_iteration(used, TRUE);
  g_main_context_unref(used);
}

}  // namespace velmora::base::detail
