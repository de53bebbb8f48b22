#pragma once

#include <gio/gio.h>

#include <optional>
#include <type_traits>
#include <utility>

#include "shell/base/GioAsync.hpp"
#include "shell/base/Task.hpp"

namespace velmora::base {

// Runs `work` on one of GIO's worker threads and resumes the awaiting task on its main context with
// what it answered. `work` must not touch main-thread state. A task destroyed meanwhile is never
// resumed; the work still runs to its end and is then freed with its result.
template <class F>
Task<std::invoke_result_t<F&>> inGioThread(F work) {
  using Result = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<Result>, "the work answers a value");
  struct Job {
    F work;
    std::optional<Result> result;
  };
  auto* handed = new Job{std::move(work), std::nullopt};
  auto start = [handed](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    GTask* task = g_task_new(nullptr, cancellable, callback, data);
    g_task_set_task_data(task, handed, [](gpointer job) { delete static_cast<Job*>(job); });
    g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
      auto* job = static_cast<Job*>(data);
      job->result.emplace(job->work());
      g_task_return_boolean(running, TRUE);
    });
    g_object_unref(task);
  };
  AsyncResult done = co_await gioCall(start);
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(done.get())));
  co_return std::move(*job->result);
}

namespace detail {

// Passes a cancellation of `stop` on to a call's own cancellable for as long as it lives.
class StopLink {
 public:
  explicit StopLink(GCancellable* stop) : stop_(stop) {}
  ~StopLink() {
    if (stop_ != nullptr && id_ != 0) g_cancellable_disconnect(stop_, id_);
  }
  StopLink(const StopLink&) = delete;
  StopLink& operator=(const StopLink&) = delete;

  void link(GCancellable* call) {
    if (stop_ != nullptr)
      id_ = g_cancellable_connect(
          stop_, G_CALLBACK(+[](GCancellable*, gpointer other) { g_cancellable_cancel(G_CANCELLABLE(other)); }),
          g_object_ref(call), g_object_unref);
  }

 private:
  GCancellable* stop_;
  gulong id_ = 0;
};

}  // namespace detail

// As inGioThread, but the awaiting task resumes at once with none when `stop` is cancelled, before
// or while the work runs. The work cannot be interrupted: it runs to its end on its own, and what
// it answers is dropped.
template <class F>
Task<std::optional<std::invoke_result_t<F&>>> inGioThreadUnlessStopped(F work, GCancellable* stop) {
  using Result = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<Result>, "the work answers a value");
  struct Job {
    F work;
    std::optional<Result> result;
  };
  auto* handed = new Job{std::move(work), std::nullopt};
  detail::StopLink link(stop);
  auto start = [handed, &link](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    GTask* task = g_task_new(nullptr, cancellable, callback, data);
    g_task_set_task_data(task, handed, [](gpointer job) { delete static_cast<Job*>(job); });
    g_task_set_return_on_cancel(task, TRUE);
    g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
      auto* job = static_cast<Job*>(data);
      job->result.emplace(job->work());
      g_task_return_boolean(running, TRUE);
    });
    g_object_unref(task);
    link.link(cancellable);
  };
  AsyncResult done = co_await gioCall(start);
  if (!g_task_propagate_boolean(G_TASK(done.get()), nullptr)) co_return std::nullopt;
  auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(done.get())));
  co_return std::move(*job->result);
}

}  // namespace velmora::base
