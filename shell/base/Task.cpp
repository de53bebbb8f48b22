#include "shell/base/Task.hpp"

#include <glib.h>

#include <exception>
#include <stdexcept>

#include "shell/base/Log.hpp"

namespace velmora::base::detail {

PromiseBase::~PromiseBase() {
  if (ownsContext_) g_main_context_unref(context_);
}

void PromiseBase::abandon() {
  PromiseBase* root = this;
  while (root->parent_) root = root->parent_;
  if (root->detached) root->self.destroy();
}

void PromiseBase::adoptFrom(PromiseBase& parent, std::coroutine_handle<> next) {
  parent_ = &parent;
  continuation = next;
  owner_ = parent.owner_;
  hasOwner_ = parent.hasOwner_;
  context_ = parent.context_;
}

void PromiseBase::makeRoot(std::weak_ptr<const void> owner, bool hasOwner, GMainContext* context) {
  owner_ = std::move(owner);
  hasOwner_ = hasOwner;
  context_ = context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  ownsContext_ = true;
  detached = true;
}

void reportFailedTask(std::exception_ptr exception) noexcept {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    log::app.fault("a task failed: {}", error.what());
  } catch (...) {
    log::app.fault("a task failed with an unknown exception");
  }
}

void resumeChecked(const std::shared_ptr<Resumption>& resumption) {
  if (resumption->abandoned) return;
  if (resumption->promise->ownerGone()) {
    resumption->promise->abandon();
    return;
  }
  resumption->handle.resume();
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
        resumeChecked(*static_cast<std::shared_ptr<Resumption>*>(data));
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::shared_ptr<Resumption>*>(data); });
  g_source_attach(source, context);
  g_source_unref(source);
}

void startSpawned(PromiseBase& root, std::coroutine_handle<> handle, std::weak_ptr<const void> owner, bool hasOwner,
                  GMainContext* context) {
  root.makeRoot(std::move(owner), hasOwner, context);
  auto resumption = std::make_shared<Resumption>(handle, root);
  // A spawned task that never started is destroyed instead when its owner is gone by then.
  resumeOnContext(std::move(resumption));
}

void iterateUntil(GMainContext* context, const bool& done) {
  GMainContext* used = context ? g_main_context_ref(context) : g_main_context_ref_thread_default();
  while (!done) g_main_context_iteration(used, TRUE);
  g_main_context_unref(used);
}

}  // namespace velmora::base::detail
