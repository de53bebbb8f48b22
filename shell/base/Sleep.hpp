/*
 * Lets a Task pause without blocking its thread. Awaiting what sleepFor returns suspends the
 * coroutine and starts a timer, which resumes it when it fires. The awaiter owns that timer, so
 * destroying a waiting task cancels it too.
 */
#pragma once

#include <chrono>
#include <coroutine>
#include <memory>
#include <type_traits>

#include "shell/base/Task.hpp"

typedef struct _GSource GSource;

namespace velmora::base {

namespace detail {

class SleepAwaiter {
 public:
  explicit SleepAwaiter(std::chrono::milliseconds delay) : delay_(delay) {}
  // A copy would release the same source twice.
  SleepAwaiter(const SleepAwaiter&) = delete;
  SleepAwaiter& operator=(const SleepAwaiter&) = delete;
  ~SleepAwaiter();

  // Even a zero delay suspends, so the task goes on in a later dispatch.
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    static_assert(std::is_base_of_v<PromiseBase, P>, "only a Task can sleep");
    start(handle, handle.promise());
  }
  void await_resume() noexcept {}

 private:
  void start(std::coroutine_handle<> handle, PromiseBase& promise);

  std::chrono::milliseconds delay_;
  GSource* source_ = nullptr;
  std::shared_ptr<Resumption> resumption_;
};

}  // namespace detail

// Resumes the awaiting task on its main context after `delay`.
inline detail::SleepAwaiter sleepFor(std::chrono::milliseconds delay) { return detail::SleepAwaiter(delay); }

}  // namespace velmora::base
