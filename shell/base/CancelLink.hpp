#pragma once

#include <gio/gio.h>

namespace velmora::base {

// Passes a cancellation of `outer` (when there is one) on to an inner cancellable for as long as the
// link lives: a call that runs under a cancellable of its own still stops when its caller's does. The
// link holds a reference on the inner cancellable while it is connected.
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

}  // namespace velmora::base
