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

}  // namespace velmora::base
