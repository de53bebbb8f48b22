#pragma once

#include <chrono>
#include <cstdint>

#include "shell/base/CancelLink.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {

// The least pace a download keeps: at least `bytes` in every `window`, from the request on; and
// in all, the archive's length at `averageBytesPerSecond` after `allowance`, never longer than
// `longest`. A server can keep the first by sending a little just in time, window after window;
// the second ends such a download once it has taken far longer than the length needs.
struct LeastPace {
  std::uint64_t bytes = 60 * 1024;
  std::chrono::milliseconds window = std::chrono::minutes(1);
  std::uint64_t averageBytesPerSecond = 8 * 1024;
  std::chrono::milliseconds allowance = std::chrono::minutes(10);
  std::chrono::milliseconds longest = std::chrono::hours(4);
};

// How long a download of `length` bytes may take in all at `pace`.
std::chrono::milliseconds longestDownload(std::uint64_t length, const LeastPace& pace);

// Watches a download's pace: its cancellable is cancelled when a window passes with fewer bytes
// than the pace asks, when the whole download takes longer than its length allows, or at once
// when `outer` is. A server that sends a byte now and then never lets an inactivity timeout fire;
// this ends such a download. Main thread only; its timers go with it.
class DownloadPace {
 public:
  DownloadPace(LeastPace pace, std::uint64_t length, GCancellable* outer);
  ~DownloadPace();
  DownloadPace(const DownloadPace&) = delete;
  DownloadPace& operator=(const DownloadPace&) = delete;

  GCancellable* cancellable() const { return cancel_.get(); }
  void received(std::uint64_t bytes) { inWindow_ += bytes; }
  // What a download stopped by this watch failed with: `downloadFailed`, saying how slow it was.
  // Any other error as it is.
  UpdateError late(UpdateError error) const;

 private:
  enum class Behind : std::uint8_t { no, inAWindow, inAll };

  static gboolean endOfWindow(gpointer data);
  static gboolean endOfDownload(gpointer data);
  void stop(Behind why);

  LeastPace pace_;
  std::chrono::milliseconds whole_;
  base::GObjectPtr<GCancellable> cancel_;
  base::CancelLink link_;
  guint windowTimer_ = 0;
  guint wholeTimer_ = 0;
  std::uint64_t inWindow_ = 0;
  Behind behind_ = Behind::no;
};

}  // namespace velmora::updates
