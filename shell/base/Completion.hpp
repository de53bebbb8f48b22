#pragma once

#include <coroutine>
#include <memory>
#include <type_traits>
#include <vector>

#include "shell/base/Task.hpp"

namespace velmora::base {

// A one-time event that any number of tasks can await: each waiter resumes on its own main
// context in a later turn once `finish` ran; a wait that begins after it resumes at once. Copies
// share one event. A waiter destroyed while it waits is never resumed.
class Completion {
  struct State {
    bool finished = false;
    std::vector<std::shared_ptr<detail::Resumption>> waiters;
  };

 public:
  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (resumption_) resumption_->abandoned = true;
    }

    bool await_ready() const noexcept { return state_->finished; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> handle) {
      static_assert(std::is_base_of_v<detail::PromiseBase, P>, "only a Task can await a completion");
      resumption_ = std::make_shared<detail::Resumption>(handle, handle.promise());
      state_->waiters.push_back(resumption_);
    }
    void await_resume() noexcept { resumption_.reset(); }

   private:
    std::shared_ptr<State> state_;
    std::shared_ptr<detail::Resumption> resumption_;
  };

  Completion() : state_(std::make_shared<State>()) {}

  bool finished() const { return state_->finished; }
  // Marks the event finished and resumes every waiter; later calls do nothing.
  void finish();

  Awaiter operator co_await() const noexcept { return Awaiter(state_); }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace velmora::base
