/*
 * Runs queued work one item at a time on its own thread, first in, first out. Callers, the worker
 * loop and shutdown share the queue and its flags under one mutex, which is free while an item
 * runs or is destroyed. Shutdown refuses new items, waits for the queue to drain within the limit,
 * then stops the loop and joins it.
 */
#include "shell/storage/StorageQueue.hpp"

#include <pthread.h>

namespace velmora {

StorageQueue::StorageQueue() {
  worker_ = std::thread([this] { run(); });
  workerId_ = worker_.get_id();
  // Linux takes at most 15 characters here, which this name fills exactly; a longer one would be
  // refused.
  pthread_setname_np(worker_.native_handle(), "Velmora.storage");
}

StorageQueue::~StorageQueue() { shutdown(std::chrono::steady_clock::duration::zero()); }

void StorageQueue::enqueue(StoragePriority, Work work) {
  {
    std::lock_guard lock(mutex_);
    if (accepting_) {
      items_.push_back(std::move(work));
      wake_.notify_one();
      return;
    }
  }
  // Dropped outside the lock: destroying the work may run code of its own.
  Work dropped = std::move(work);
}

bool StorageQueue::accepting() const {
  std::lock_guard lock(mutex_);
  return accepting_;
}

void StorageQueue::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
    if (stopping_ || items_.empty()) break;
    Work work = std::move(items_.front());
    items_.pop_front();
    busy_ = true;
    lock.unlock();
    work();
    // Frees the captures while `busy_` is still set and the mutex is free, so a drained queue has
    // also let go of its last item.
    work = nullptr;
    lock.lock();
    busy_ = false;
    if (items_.empty()) drained_.notify_all();
  }
  drained_.notify_all();
}

std::size_t StorageQueue::shutdown(std::chrono::steady_clock::duration limit) {
  std::deque<Work> left;
  {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) return 0;
    accepting_ = false;
    // A zero limit, as the destructor passes, drops whatever is still queued at once.
    drained_.wait_for(lock, limit, [this] { return items_.empty() && !busy_; });
    stopping_ = true;
    left.swap(items_);
    wake_.notify_all();
  }
  worker_.join();
  std::size_t dropped = left.size();
  left.clear();
  return dropped;
}

}  // namespace velmora
