#include "shell/base/WorkerThread.hpp"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace velmora::base {

struct WorkerThread::State {
  // How far the shutdown is: nobody began it, one caller is at it, or it is over.
  enum class Stop { notBegun, underway, over };

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::condition_variable stopped;
  std::deque<AnsweredJob> jobs;
  bool accepting = true;
  // Set once the shutdown gave up waiting: the thread ends after the job it is in, if any.
  bool ending = false;
  bool busy = false;
  Stop stop = Stop::notBegun;
};

void WorkerThread::runJobs(State& state) {
  std::unique_lock lock(state.mutex);
  for (;;) {
    state.wake.wait(lock, [&] { return state.ending || !state.jobs.empty(); });
    if (state.ending) return;
    AnsweredJob job = std::move(state.jobs.front());
    state.jobs.pop_front();
    state.busy = true;
    lock.unlock();
    job(JobFate::ran);
    job = nullptr;
    lock.lock();
    state.busy = false;
    if (state.jobs.empty()) state.drained.notify_all();
  }
}

WorkerThread::WorkerThread(std::string name) : state_(std::make_shared<State>()) {
  // The thread holds the state too: a thread left inside a job at shutdown outlives this object.
  thread_ = std::thread([state = state_] { runJobs(*state); });
  workerId_ = thread_.get_id();
  // Thread names are limited to 15 bytes.
  pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
}

WorkerThread::~WorkerThread() { stop(std::nullopt); }

void WorkerThread::post(Job job) {
  post(AnsweredJob([job = std::move(job)](JobFate fate) mutable {
    if (fate == JobFate::ran) job();
  }));
}

void WorkerThread::post(AnsweredJob job) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->accepting) {
      state_->jobs.push_back(std::move(job));
      state_->wake.notify_one();
      return;
    }
  }
  // Answered outside the lock: the answer may run code of its own.
  job(JobFate::dropped);
}

bool WorkerThread::accepting() const {
  std::lock_guard lock(state_->mutex);
  return state_->accepting;
}

std::size_t WorkerThread::shutdown(std::chrono::steady_clock::duration limit) { return stop(limit); }

std::size_t WorkerThread::stop(std::optional<std::chrono::steady_clock::duration> limit) {
  State& state = *state_;
  std::deque<AnsweredJob> left;
  bool idle = false;
  {
    std::unique_lock lock(state.mutex);
    if (state.stop != State::Stop::notBegun) {
      // Only the first caller joins the thread; the others wait until it has.
      state.stopped.wait(lock, [&] { return state.stop == State::Stop::over; });
      return 0;
    }
    state.stop = State::Stop::underway;
    state.accepting = false;
    const auto drained = [&] { return state.jobs.empty() && !state.busy; };
    if (limit) {
      state.drained.wait_for(lock, *limit, drained);
    } else {
      state.drained.wait(lock, drained);
    }
    state.ending = true;
    left.swap(state.jobs);
    idle = !state.busy;
    state.wake.notify_all();
  }
  // An idle thread ends at once. One still inside a job is not waited for: it owns the state it
  // uses, finishes the job and ends by itself.
  if (idle) {
    thread_.join();
  } else {
    thread_.detach();
  }
  for (AnsweredJob& job : left) job(JobFate::dropped);
  const std::size_t dropped = left.size();
  left.clear();
  {
    std::lock_guard lock(state.mutex);
    state.stop = State::Stop::over;
  }
  state.stopped.notify_all();
  return dropped;
}

}  // namespace velmora::base
