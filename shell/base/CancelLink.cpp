/*
 * Connects a handler to the outer cancellable and disconnects it on destruction.
 */
#include "shell/base/CancelLink.hpp"

namespace velmora::base {
namespace {

void cancelInner(GCancellable*, gpointer inner) { g_cancellable_cancel(G_CANCELLABLE(inner)); }

}  // namespace

CancelLink::~CancelLink() {
  if (outer_ != nullptr && id_ != 0) g_cancellable_disconnect(outer_, id_);
}

void CancelLink::link(GCancellable* inner) {
  // If `outer` is already cancelled, GLib runs the handler at once and returns 0.
  if (outer_ != nullptr)
    id_ = g_cancellable_connect(outer_, G_CALLBACK(cancelInner), g_object_ref(inner), g_object_unref);
}

}  // namespace velmora::base
