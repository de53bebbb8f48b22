#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmora {

// The class of service a storage call asks for. It never changes an item's place in line: the
// queue is strictly first in, first out. Linux lets an unprivileged thread lower its own
// priority but never raise it again, so the class is carried for the record only.
enum class StoragePriority { unspecified, userInitiated };

// One worker thread running work items one at a time in the order they were enqueued.
class StorageQueue {
 public:
  using Work = std::move_only_function<void()>;

  StorageQueue();
  // Shuts down at once if that has not happened: what is queued is dropped, the running item ends.
  ~StorageQueue();
  StorageQueue(const StorageQueue&) = delete;
  StorageQueue& operator=(const StorageQueue&) = delete;

  // Queues the work; after shutdown began the work is dropped (destroyed without running).
  void enqueue(StoragePriority priority, Work work);

  // False once shutdown began.
  bool accepting() const;

  // Takes no more work, lets the worker run what is queued until `limit` has passed, drops what is
  // left then and joins the thread. Answers how many items were dropped. Safe to call twice.
  std::size_t shutdown(std::chrono::steady_clock::duration limit);

  // Whether the calling thread is the queue's worker.
  bool isWorkerThread() const { return std::this_thread::get_id() == workerId_; }

 private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<Work> items_;
  bool accepting_ = true;
  bool stopping_ = false;
  bool busy_ = false;
  std::thread worker_;
  std::thread::id workerId_;
};

}  // namespace velmora
