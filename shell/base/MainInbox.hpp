#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

typedef struct _GMainContext GMainContext;

namespace velmora::base {

namespace detail {
struct MainInboxShared;
}

// Work handed from other threads to a main context, which may wait for the context's next wake
// instead of waking it. While the context's thread expects work by a deadline, work posted before
// the deadline runs at the loop's next turn, whatever woke it, and at the latest at the deadline;
// work posted with no deadline set, or after it, wakes the loop at once. A regular answer, such as
// a periodic reading's, so rides along with wakes the loop has anyway.
class MainInbox {
 public:
  using Work = std::function<void()>;

  // On the thread-default main context of the calling thread, or on `context`.
  explicit MainInbox(GMainContext* context = nullptr);
  ~MainInbox();
  MainInbox(const MainInbox&) = delete;
  MainInbox& operator=(const MainInbox&) = delete;

  // On the context's thread: work posted from now on may wait until `within` has passed, or, with
  // nothing, wakes the loop at once. A turn that runs the waiting work ends the expectation.
  void expect(std::optional<std::chrono::milliseconds> within);
  // From any thread; the work runs on the context's thread. Work still waiting when the inbox is
  // destroyed is dropped.
  void post(Work work);

  // Whether work waits to run (for tests).
  bool hasWaiting() const;

 private:
  std::shared_ptr<detail::MainInboxShared> shared_;
};

}  // namespace velmora::base
