#pragma once

#include <gio/gio.h>

namespace velmora::updates {

// Forwards a cancellation of `outer` (when there is one) to an inner cancellable for as long as the
// link lives. The link holds a reference on the inner cancellable while it is connected.
class CancelLink {
 public:
  explicit CancelLink(GCancellable* outer) : outer_(outer) {}
  ~CancelLink();
  CancelLink(const CancelLink&) = delete;
  CancelLink& operator=(const CancelLink&) = delete;

  void link(GCancellable* inner);

 private:
  GCancellable* outer_;
  gulong id_ = 0;
};

}  // namespace velmora::updates
