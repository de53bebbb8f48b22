#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "shell/base/Task.hpp"

namespace velmora::base {

// What became of a posted job: it ran on the worker, or it was dropped without running (posted
// after shutdown began, or still queued when a shutdown's time limit ran out).
enum class JobFate { ran, dropped };

// One background thread that runs its jobs one after another, in the order they were posted.
// Destroying it runs the jobs already queued, then joins the thread; the owner destroys it at quit,
// before static destruction. `shutdown` ends it sooner, dropping what a time limit leaves.
//
// The queue and the thread's bookkeeping are shared with the thread itself: a job still running
// when a shutdown gives up on it keeps them alive, so the thread finishes that job and ends on
// its own while the owner goes on (and may destroy this object).
class WorkerThread {
 public:
  using Job = std::move_only_function<void()>;
  // A job told its fate: called exactly once, with `ran` on the worker or with `dropped` on the
  // thread that dropped it (the poster, or the one that shut the worker down).
  using AnsweredJob = std::move_only_function<void(JobFate)>;

  explicit WorkerThread(std::string name);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Queues the job; once shutdown began the job is dropped (destroyed without running).
  void post(Job job);
  // Queues the job; once shutdown began it is called at once with `dropped`.
  void post(AnsweredJob job);

  // False once shutdown began.
  bool accepting() const;

  // Takes no more jobs, lets the thread run what is queued until `limit` has passed and drops
  // what is left then. Joins the thread when it is idle by then; a thread still inside a job is
  // left to finish it and end on its own, so this returns within `limit` whatever the job does.
  // Answers how many jobs were dropped. Safe to call twice and from several threads at once: a
  // later caller waits until the first one is done and answers 0.
  std::size_t shutdown(std::chrono::steady_clock::duration limit);

  // Whether the calling thread is this worker.
  bool isWorkerThread() const { return std::this_thread::get_id() == workerId_; }

 private:
  struct State;
  static void runJobs(State& state);
  std::size_t stop(std::optional<std::chrono::steady_clock::duration> limit);

  std::shared_ptr<State> state_;
  std::thread thread_;
  std::thread::id workerId_;
};

// What a task awaiting `onWorker` gets when the worker dropped its work at shutdown.
class WorkerStopped : public std::runtime_error {
 public:
  WorkerStopped() : std::runtime_error("the worker thread has stopped") {}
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
    // Either way the task hears back exactly once: with the work's outcome, or with
    // `WorkerStopped` when the worker dropped the work.
    worker_.post(WorkerThread::AnsweredJob(
        [work = std::move(work_), outcome = outcome_, resumption = resumption_](JobFate fate) mutable {
          if (fate == JobFate::dropped) {
            outcome->exception = std::make_exception_ptr(WorkerStopped());
          } else {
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
          }
          resumeOnContext(std::move(resumption));
        }));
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
// (or rethrows what `work` threw; `WorkerStopped` when the worker dropped it at shutdown). `work`
// must not touch main-thread state.
template <class F>
detail::WorkerAwaiter<std::decay_t<F>> onWorker(WorkerThread& worker, F&& work) {
  static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>,
                "name a closure whose captures need destroying before awaiting it (see Task.hpp)");
  return detail::WorkerAwaiter<std::decay_t<F>>(worker, std::forward<F>(work));
}

}  // namespace velmora::base
