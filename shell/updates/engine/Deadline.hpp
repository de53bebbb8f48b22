#pragma once

#include <chrono>

#include "shell/base/CancelLink.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The time a step of the engine may take in all (loading and reading the feed): its cancellable
// is cancelled when the time is up, or at once when `outer` is. Main thread only; its timer goes
// with it.
class Deadline {
 public:
  Deadline(std::chrono::milliseconds limit, GCancellable* outer);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  GCancellable* cancellable() const { return cancel_.get(); }
  bool passed() const { return passed_; }
  // What a step stopped by this deadline failed with: a timed-out network error under `failure`,
  // as a connection that timed out, not as one the user stopped. Any other error as it is.
  UpdateError late(UpdateErrorCode failure, UpdateError error) const;

 private:
  static gboolean expire(gpointer data);

  std::chrono::milliseconds limit_;
  base::GObjectPtr<GCancellable> cancel_;
  base::CancelLink link_;
  guint timer_ = 0;
  bool passed_ = false;
};

}  // namespace velmora::updates
