#pragma once

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "shell/base/Task.hpp"

namespace velmora::base {

// One background thread that runs its jobs one after another, in the order they were posted.
// Destroying it runs the jobs already queued, then joins the thread; the owner destroys it at quit,
// before static destruction. `shutdown` ends it sooner, dropping what a time limit leaves.
class WorkerThread {
 public:
  using Job = std::move_only_function<void()>;

  explicit WorkerThread(std::string name);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Queues the job; once shutdown began the job is dropped (destroyed without running).
  void post(Job job);

  // False once shutdown began.
  bool accepting() const;

  // Takes no more jobs, lets the thread run what is queued until `limit` has passed, drops what
  // is left then and joins the thread. Answers how many jobs were dropped. Safe to call twice.
  std::size_t shutdown(std::chrono::steady_clock::duration limit);

  // Whether the calling thread is this worker.
  bool isWorkerThread() const { return std::this_thread::get_id() == workerId_; }

 private:
  void loop();
  std::size_t stop(std::optional<std::chrono::steady_clock::duration> limit);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<Job> jobs_;
  bool accepting_ = true;
  bool stopping_ = false;
  bool busy_ = false;
  std::thread thread_;
  std::thread::id workerId_;
};

namespace detail {

template <class R>
struct WorkerOutcome {
  std::optional<std::conditional_t<std::is_void_v<R>, char, R>> value;
  std::exception_ptr exception;
};

template <class F>
class WorkerAwaiter {
 public:
  using Result = std::invoke_result_t<F&>;

  template <class G>
  WorkerAwaiter(WorkerThread& worker, G&& work) : worker_(worker), work_(std::forward<G>(work)) {}
  WorkerAwaiter(const WorkerAwaiter&) = delete;
  WorkerAwaiter& operator=(const WorkerAwaiter&) = delete;
  ~WorkerAwaiter() {
    if (resumption_) resumption_->abandoned = true;
  }

  bool await_ready() const noexcept { return false; }

  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    static_assert(std::is_base_of_v<PromiseBase, P>, "only a Task can await work on a worker");
    resumption_ = std::make_shared<Resumption>(handle, handle.promise());
    worker_.post([work = std::move(work_), outcome = outcome_, resumption = resumption_]() mutable {
      try {
        if constexpr (std::is_void_v<Result>) {
          work();
          outcome->value.emplace('x');
        } else {
          outcome->value.emplace(work());
        }
      } catch (...) {
        outcome->exception = std::current_exception();
      }
      resumeOnContext(std::move(resumption));
    });
  }

  Result await_resume() {
    resumption_.reset();
    if (outcome_->exception) std::rethrow_exception(outcome_->exception);
    if constexpr (!std::is_void_v<Result>) return std::move(*outcome_->value);
  }

 private:
  WorkerThread& worker_;
  F work_;
  std::shared_ptr<WorkerOutcome<Result>> outcome_ = std::make_shared<WorkerOutcome<Result>>();
  std::shared_ptr<Resumption> resumption_;
};

}  // namespace detail

// Runs `work` on the worker and resumes the awaiting task on its main context with the result
// (or rethrows what `work` threw). `work` must not touch main-thread state.
template <class F>
detail::WorkerAwaiter<std::decay_t<F>> onWorker(WorkerThread& worker, F&& work) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                "name a closure whose captures need destroying before awaiting it (see Task.hpp)");
  return detail::WorkerAwaiter<std::decay_t<F>>(worker, std::forward<F>(work));
}

}  // namespace velmora::base
