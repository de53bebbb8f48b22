#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"

namespace velmora {

// Awaits one answer that arrives on another thread and resumes the awaiting task on its own main
// context. `Submit` is called once with the function that hands the answer over; a task destroyed
// meanwhile is never resumed.
template <class T, class Submit>
class StorageCall {
 public:
  explicit StorageCall(Submit submit) : submit_(std::move(submit)) {}
  StorageCall(const StorageCall&) = delete;
  StorageCall& operator=(const StorageCall&) = delete;
  ~StorageCall() {
    if (resumption_) resumption_->abandoned = true;
  }

  bool await_ready() const noexcept { return false; }

  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    static_assert(std::is_base_of_v<base::detail::PromiseBase, P>, "only a Task can await a storage call");
    // The resumption takes the task's context here, on the task's own thread: the answer arrives
    // on the storage queue, where the task may already be gone.
    resumption_ = std::make_shared<base::detail::Resumption>(handle, handle.promise());
    submit_([outcome = outcome_, resumption = resumption_](StorageAnswer<T> answer) mutable {
      outcome->emplace(std::move(answer));
      base::detail::resumeOnContext(std::move(resumption));
    });
  }

  StorageAnswer<T> await_resume() {
    resumption_.reset();
    return std::move(**outcome_);
  }

 private:
  Submit submit_;
  std::shared_ptr<std::optional<StorageAnswer<T>>> outcome_ = std::make_shared<std::optional<StorageAnswer<T>>>();
  std::shared_ptr<base::detail::Resumption> resumption_;
};

}  // namespace velmora
