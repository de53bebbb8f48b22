#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "shell/base/Lifetime.hpp"

typedef struct _GMainContext GMainContext;

// A small coroutine task that runs on a GLib main context and resumes there after each await.
// Tasks are lazy: one starts when it is spawned or awaited by another task. A task spawned with
// an owner's `Lifetime` ends with its owner: the whole chain of tasks is destroyed when the owner
// goes (what it waits for is cancelled then), or at its next wait when it was running, and it is
// checked at every resumption too, so an await never resumes into a destroyed object.
//
// GCC 12 destroys a braced temporary twice when it appears inside a `co_await` expression that
// suspends: a record built in place (`co_await save(Record{…})`) or a lambda whose captures have
// destructors (`co_await onWorker(w, [text] {…})`). Name such a value in a local first, then
// await. `onWorker` and `gioCall` refuse such closures at compile time, and the unit test
// "coroutine_temporaries" (shell/base/check-coroutine-temporaries) refuses any "{" inside a
// `co_await` statement.
namespace velmora::base {

template <class T = void>
class Task;

namespace detail {

struct Resumption;
struct RunningMark;

class PromiseBase {
 public:
  PromiseBase() = default;
  PromiseBase(const PromiseBase&) = delete;
  PromiseBase& operator=(const PromiseBase&) = delete;
  ~PromiseBase();

  bool ownerGone() const { return hasOwner_ && owner_.expired(); }
  GMainContext* context() const { return context_; }

  // Drops the whole chain this task belongs to: destroys the spawned task at its root, which
  // destroys the tasks it awaits. A chain whose root is held by a `Task` object is only left
  // suspended; that object frees it.
  void abandon();
  // On a spawned root whose owner ends: destroys the chain now unless it is running, in which
  // case it is dropped when it next waits.
  void dropIfWaiting();

  // Links this task below `parent`, which awaits it.
  void adoptFrom(PromiseBase& parent, std::coroutine_handle<> continuation);
  // Makes this task the root of a spawned chain, listed with its owner's tasks when it has one.
  void makeRoot(std::weak_ptr<OwnedTasks> owner, bool hasOwner, GMainContext* context);
  // The root of the chain this task belongs to.
  PromiseBase& root();

  std::coroutine_handle<> self;
  std::coroutine_handle<> continuation;
  std::exception_ptr exception;
  bool detached = false;
  // On a spawned root: the resumption that starts it, never to run once the root is gone.
  std::shared_ptr<Resumption> start;
  // On a root whose chain is running: the mark on the stack of the code that resumed it.
  RunningMark* running = nullptr;

 private:
  std::weak_ptr<OwnedTasks> owner_;
  bool hasOwner_ = false;
  bool listed_ = false;
  GMainContext* context_ = nullptr;
  bool ownsContext_ = false;
  PromiseBase* parent_ = nullptr;
};

// Set on a chain's root while code resumes the chain; the root clears `root` when it is destroyed
// meanwhile, so the resumer knows whether the chain still exists once it waits again.
struct RunningMark {
  PromiseBase* root = nullptr;
};

// Logs a spawned task's uncaught exception; the program goes on.
void reportFailedTask(std::exception_ptr exception) noexcept;

struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> handle) noexcept {
    PromiseBase& promise = handle.promise();
    if (promise.detached) {
      if (promise.exception) reportFailedTask(promise.exception);
      handle.destroy();
      return std::noop_coroutine();
    }
    if (!promise.continuation) return std::noop_coroutine();
    if (promise.ownerGone()) {
      promise.abandon();
      return std::noop_coroutine();
    }
    return promise.continuation;
  }
  void await_resume() noexcept {}
};

template <class T>
struct PromiseValue : PromiseBase {
  std::optional<T> value;
  template <class V>
  void return_value(V&& v) {
    value.emplace(std::forward<V>(v));
  }
  T take() { return std::move(*value); }
};

template <>
struct PromiseValue<void> : PromiseBase {
  void return_void() noexcept {}
  void take() {}
};

// Shared between an await and the callback that ends it elsewhere, so that a task destroyed
// while it waits is never resumed.
struct Resumption {
  Resumption(std::coroutine_handle<> handle, PromiseBase& promise);
  ~Resumption();
  Resumption(const Resumption&) = delete;
  Resumption& operator=(const Resumption&) = delete;

  std::coroutine_handle<> handle;
  PromiseBase* promise = nullptr;
  bool abandoned = false;
  // Taken with a reference on the task's own thread when the task suspends: a resumption
  // posted from another thread must never read the promise, which may be gone by then.
  GMainContext* context = nullptr;
};

// Resumes now, on the task's context, unless the task was destroyed or its owner is gone.
void resumeChecked(const std::shared_ptr<Resumption>& resumption);
// Resumes in a later turn of the task's context; callable from any thread.
void resumeOnContext(std::shared_ptr<Resumption> resumption);

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::PromiseValue<T> {
    Task get_return_object() {
      auto handle = std::coroutine_handle<promise_type>::from_promise(*this);
      this->self = handle;
      return Task(handle);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    detail::FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { this->exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() {
    if (handle_) handle_.destroy();
  }

  struct Awaiter {
    Handle inner;
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
      static_assert(std::is_base_of_v<detail::PromiseBase, P>, "only a Task can await a Task");
      inner.promise().adoptFrom(outer.promise(), outer);
      return inner;
    }
    T await_resume() {
      if (inner.promise().exception) std::rethrow_exception(inner.promise().exception);
      return inner.promise().take();
    }
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  // Hands the coroutine over (to `spawn` or `runUntilDone`).
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(Handle handle) : handle_(handle) {}
  Handle handle_;
};

namespace detail {
void startSpawned(PromiseBase& root, std::coroutine_handle<> handle, std::weak_ptr<OwnedTasks> owner, bool hasOwner,
                  GMainContext* context);
void iterateUntil(GMainContext* context, const bool& done);
}  // namespace detail

// Starts the task in the next turn of the thread-default main context. The task owns itself and
// is destroyed, never resumed, once `owner` is gone.
inline void spawn(Task<void> task, const Lifetime& owner) {
  auto handle = task.release();
  detail::startSpawned(handle.promise(), handle, owner.tasks(), true, nullptr);
}

// Starts an application-wide task, bound to no owner.
inline void spawn(Task<void> task) {
  auto handle = task.release();
  detail::startSpawned(handle.promise(), handle, {}, false, nullptr);
}

// Runs the task on the thread-default main context, iterating it until the task is done, and
// answers its result (rethrowing its exception). For tests and for the few places that must wait.
template <class T>
T runUntilDone(Task<T> task) {
  std::optional<std::conditional_t<std::is_void_v<T>, char, T>> result;
  std::exception_ptr failure;
  bool done = false;
  auto wrapper = [](Task<T> inner, auto& out, std::exception_ptr& error, bool& finished) -> Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(inner);
        out.emplace('x');
      } else {
        out.emplace(co_await std::move(inner));
      }
    } catch (...) {
      error = std::current_exception();
    }
    finished = true;
  };
  spawn(wrapper(std::move(task), result, failure, done));
  detail::iterateUntil(nullptr, done);
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace velmora::base
