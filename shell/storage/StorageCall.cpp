/*
 * Carries a finished storage call back to the awaiting task's main context: a ContextRef keeps
 * that context alive, and a one-shot source attached to it resumes the task.
 */
#include "shell/storage/StorageCall.hpp"

#include <glib.h>

namespace velmora::storage_detail {

// Both branches take a new reference, which the destructor's unref balances.
ContextRef::ContextRef(GMainContext* context)
    : context_(context != nullptr ? g_main_context_ref(context) : g_main_context_ref_thread_default()) {}

ContextRef::~ContextRef() {
  if (context_ != nullptr) g_main_context_unref(context_);
}

void resumeOn(const ContextRef& context, std::shared_ptr<base::detail::Resumption> resumption) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  // The source owns this heap copy; its destroy notify deletes it even if the callback never runs.
  auto* held = new std::shared_ptr<base::detail::Resumption>(std::move(resumption));
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        base::detail::resumeChecked(*static_cast<std::shared_ptr<base::detail::Resumption>*>(data));
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::shared_ptr<base::detail::Resumption>*>(data); });
  g_source_attach(source, context.get());
  g_source_unref(source);
}

}  // namespace velmora::storage_detail
