#include "shell/base/WorkerThread.hpp"

#include <pthread.h>

namespace velmora::base {

WorkerThread::WorkerThread(std::string name) {
  thread_ = std::thread([this] { loop(); });
  workerId_ = thread_.get_id();
  // Thread names are limited to 15 bytes.
  pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
}

WorkerThread::~WorkerThread() { stop(std::nullopt); }

void WorkerThread::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (accepting_) {
      jobs_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  // Dropped outside the lock: destroying the job may run code of its own.
  Job dropped = std::move(job);
}

bool WorkerThread::accepting() const {
  std::lock_guard lock(mutex_);
  return accepting_;
}

std::size_t WorkerThread::shutdown(std::chrono::steady_clock::duration limit) { return stop(limit); }

void WorkerThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_ || jobs_.empty()) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) drained_.notify_all();
  }
  drained_.notify_all();
}

std::size_t WorkerThread::stop(std::optional<std::chrono::steady_clock::duration> limit) {
  std::deque<Job> left;
  {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return 0;
    accepting_ = false;
    const auto drained = [this] { return jobs_.empty() && !busy_; };
    if (limit) {
      drained_.wait_for(lock, *limit, drained);
    } else {
      drained_.wait(lock, drained);
    }
    stopping_ = true;
    left.swap(jobs_);
    wake_.notify_all();
  }
  thread_.join();
  const std::size_t dropped = left.size();
  left.clear();
  return dropped;
}

}  // namespace velmora::base
