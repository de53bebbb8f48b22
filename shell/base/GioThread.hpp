#pragma once

#include <gio/gio.h>

#include <optional>
#include <type_traits>
#include <utility>

#include "shell/base/CancelLink.hpp"
#include "shell/base/GioAsync.hpp"
#include "shell/base/Task.hpp"

namespace velmora::base {

namespace detail {

// What a call hands to GIO's worker thread: the work, and later what it answered.
template <class F>
struct GioJob {
  using Result = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<Result>, "the work answers a value");
  F work;
  std::optional<Result> result;
};

// Whether a cancelled call answers at once, or only when its work has run.
enum class OnCancel { waitsForWork, answersAtOnce };

// Starts `job` on a worker thread as a GTask that owns it from then on and answers `callback`.
template <class F>
void startGioJob(GioJob<F>* job, OnCancel onCancel, GCancellable* cancellable, GAsyncReadyCallback callback,
                 gpointer data) {
  GTask* task = g_task_new(nullptr, cancellable, callback, data);
  g_task_set_task_data(task, job, [](gpointer handed) { delete static_cast<GioJob<F>*>(handed); });
  if (onCancel == OnCancel::answersAtOnce) g_task_set_return_on_cancel(task, TRUE);
  g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer handed, GCancellable*) {
    auto* job = static_cast<GioJob<F>*>(handed);
    job->result.emplace(job->work());
    g_task_return_boolean(running, TRUE);
  });
  g_object_unref(task);
}

// What the work of a finished call answered.
template <class F>
typename GioJob<F>::Result takeGioJobResult(GAsyncResult* done) {
  return std::move(*static_cast<GioJob<F>*>(g_task_get_task_data(G_TASK(done)))->result);
}

}  // namespace detail

// Runs `work` on one of GIO's worker threads and resumes the awaiting task on its main context with
// what it answered. `work` must not touch main-thread state. A task destroyed meanwhile is never
// resumed; the work still runs to its end and is then freed with its result.
template <class F>
Task<std::invoke_result_t<F&>> inGioThread(F work) {
  auto* handed = new detail::GioJob<F>{std::move(work), std::nullopt};
  auto start = [handed](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    detail::startGioJob(handed, detail::OnCancel::waitsForWork, cancellable, callback, data);
  };
  AsyncResult done = co_await gioCall(start);
  co_return detail::takeGioJobResult<F>(done.get());
}

// As inGioThread, but the awaiting task resumes at once with none when `stop` is cancelled, before
// or while the work runs. The work cannot be interrupted: it runs to its end on its own, and what
// it answers is dropped.
template <class F>
Task<std::optional<std::invoke_result_t<F&>>> inGioThreadUnlessStopped(F work, GCancellable* stop) {
  auto* handed = new detail::GioJob<F>{std::move(work), std::nullopt};
  CancelLink link(stop);
  auto start = [handed, &link](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    detail::startGioJob(handed, detail::OnCancel::answersAtOnce, cancellable, callback, data);
    link.link(cancellable);
  };
  AsyncResult done = co_await gioCall(start);
  if (!g_task_propagate_boolean(G_TASK(done.get()), nullptr)) co_return std::nullopt;
  co_return detail::takeGioJobResult<F>(done.get());
}

}  // namespace velmora::base
