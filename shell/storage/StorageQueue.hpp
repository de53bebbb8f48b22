#pragma once

#include <chrono>
#include <cstddef>

#include "shell/base/WorkerThread.hpp"

namespace velmora {

// The class of service a storage call asks for. It never changes an item's place in line: the
// queue is strictly first in, first out. Linux lets an unprivileged thread lower its own
// priority but never raise it again, so the class is carried for the record only.
enum class StoragePriority { unspecified, userInitiated };

// The storage gateway's one worker thread, running work items one at a time in the order they
// were enqueued.
class StorageQueue {
 public:
  using Work = base::WorkerThread::Job;
  using AnsweredWork = base::WorkerThread::AnsweredJob;

  StorageQueue() : worker_("Velmora.storage") {}
  // Unless `shutdown` ended it, runs what is queued and joins the worker.
  ~StorageQueue() = default;
  StorageQueue(const StorageQueue&) = delete;
  StorageQueue& operator=(const StorageQueue&) = delete;

  // Queues the work; after shutdown began the work is dropped (destroyed without running).
  void enqueue(StoragePriority, Work work) { worker_.post(std::move(work)); }
  // Queues the work, which is told once whether it ran or was dropped (see `WorkerThread`).
  void enqueue(StoragePriority, AnsweredWork work) { worker_.post(std::move(work)); }

  // False once shutdown began.
  bool accepting() const { return worker_.accepting(); }

  // Takes no more work, lets the worker run what is queued until `limit` has passed and drops what
  // is left then; an item still running is left to finish on the worker. Answers how many items
  // were dropped. Safe to call twice, also from two threads at once.
  std::size_t shutdown(std::chrono::steady_clock::duration limit) { return worker_.shutdown(limit); }

  // Whether the calling thread is the queue's worker.
  bool isWorkerThread() const { return worker_.isWorkerThread(); }

 private:
  base::WorkerThread worker_;
};

}  // namespace velmora
