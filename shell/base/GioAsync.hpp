#pragma once

#include <gio/gio.h>

#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include "shell/base/Task.hpp"

namespace velmora::base {

// A held reference to a GIO call's result, passed to the call's `_finish` function.
class AsyncResult {
 public:
  AsyncResult() = default;
  explicit AsyncResult(GAsyncResult* result) : result_(result ? G_ASYNC_RESULT(g_object_ref(result)) : nullptr) {}
  AsyncResult(AsyncResult&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}
  AsyncResult& operator=(AsyncResult&& other) noexcept {
    if (this != &other) {
      if (result_) g_object_unref(result_);
      result_ = std::exchange(other.result_, nullptr);
    }
    return *this;
  }
  ~AsyncResult() {
    if (result_) g_object_unref(result_);
  }
  GAsyncResult* get() const { return result_; }

 private:
  GAsyncResult* result_ = nullptr;
};

namespace detail {

struct GioCall {
  std::shared_ptr<Resumption> resumption;
  AsyncResult result;
};

void finishGioCall(GObject* source, GAsyncResult* result, gpointer data);

template <class Start>
class GioAwaiter {
 public:
  template <class S>
  explicit GioAwaiter(S&& start) : start_(std::forward<S>(start)), cancellable_(g_cancellable_new()) {}
  GioAwaiter(const GioAwaiter&) = delete;
  GioAwaiter& operator=(const GioAwaiter&) = delete;
  ~GioAwaiter() {
    if (call_ && call_->resumption) {
      // Destroyed while the call runs: never resume, and ask the call to stop.
      call_->resumption->abandoned = true;
      g_cancellable_cancel(cancellable_);
    }
    g_object_unref(cancellable_);
  }

  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> handle) {
    static_assert(std::is_base_of_v<PromiseBase, P>, "only a Task can await a GIO call");
    call_ = std::make_shared<GioCall>();
    call_->resumption = std::make_shared<Resumption>(handle, handle.promise());
    // GIO answers on the thread-default context of the caller, which is the task's context.
    g_main_context_push_thread_default(handle.promise().context());
    start_(cancellable_, &finishGioCall, new std::shared_ptr<GioCall>(call_));
    g_main_context_pop_thread_default(handle.promise().context());
  }
  AsyncResult await_resume() {
    call_->resumption.reset();
    return std::move(call_->result);
  }

 private:
  Start start_;
  GCancellable* cancellable_;
  std::shared_ptr<GioCall> call_;
};

}  // namespace detail

// Awaits one GIO asynchronous call: `start(cancellable, callback, data)` begins it (for example
// `g_file_query_info_async(file, …, cancellable, callback, data)`); the task resumes on its main
// context with the result, for the call's `_finish` function. A task destroyed meanwhile cancels
// the call and is never resumed.
template <class Start>
detail::GioAwaiter<std::decay_t<Start>> gioCall(Start&& start) {
  static_assert(std::is_lvalue_reference_v<Start> || std::is_trivially_destructible_v<std::decay_t<Start>>,
                "name a closure whose captures need destroying before awaiting it (see Task.hpp)");
  return detail::GioAwaiter<std::decay_t<Start>>(std::forward<Start>(start));
}

}  // namespace velmora::base
