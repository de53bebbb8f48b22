#pragma once

#include <chrono>
#include <cstdint>

#include "shell/base/CancelLink.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The least pace a download keeps: at least `bytes` in every `window`, from the request on.
struct LeastPace {
  std::uint64_t bytes = 60 * 1024;
  std::chrono::milliseconds window = std::chrono::minutes(1);
};

// Watches a download's pace: its cancellable is cancelled when a window passes with fewer bytes
// than the pace asks, or at once when `outer` is. A server that sends a byte now and then never
// lets an inactivity timeout fire; this ends such a download. Main thread only; its timer goes
// with it.
class DownloadPace {
 public:
  DownloadPace(LeastPace pace, GCancellable* outer);
  ~DownloadPace();
  DownloadPace(const DownloadPace&) = delete;
  DownloadPace& operator=(const DownloadPace&) = delete;

  GCancellable* cancellable() const { return cancel_.get(); }
  void received(std::uint64_t bytes) { inWindow_ += bytes; }
  // What a download stopped by this watch failed with: `downloadFailed`, saying how slow it was.
  // Any other error as it is.
  UpdateError late(UpdateError error) const;

 private:
  static gboolean endOfWindow(gpointer data);

  LeastPace pace_;
  base::GObjectPtr<GCancellable> cancel_;
  base::CancelLink link_;
  guint timer_ = 0;
  std::uint64_t inWindow_ = 0;
  bool behind_ = false;
};

}  // namespace velmora::updates
