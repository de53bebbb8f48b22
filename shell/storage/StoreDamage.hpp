#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "shell/storage/StorageFailure.hpp"

typedef struct _GMainContext GMainContext;

namespace velmora {

// Whether the store has said that its database file is damaged (SQLite's SQLITE_CORRUPT or
// SQLITE_NOTADB on a page it read), as any store call may find out, on the storage queue. The user
// is told once for the run, on the main context the watch was made on: the damage stays in the file
// and every later call that reads the damaged part would say so again. A tell that reached nobody
// (no window open, as during the start) waits: it is tried again when a window asks for it and at
// the next damaged answer. Shared by the gateway and every item on its queue, through a shared
// pointer.
class StoreDamage : public std::enable_shared_from_this<StoreDamage> {
 public:
  // Tells the user, in the window in use, that part of the saved data is damaged; answers whether
  // anyone was told.
  using Tell = std::function<bool(const StorageFailure& failure)>;

  // Made on the main thread, whose context later tells run on.
  StoreDamage();
  ~StoreDamage();
  StoreDamage(const StoreDamage&) = delete;
  StoreDamage& operator=(const StoreDamage&) = delete;

  // Whether a failure says that the database file is damaged.
  static bool isDamage(const StorageFailure& failure);

  // Main thread: who tells, from now on; none stops the telling (the gateway's end).
  void setTell(Tell tell);
  // Any thread: a store call answered `failure`; a damaged file is passed on to the tell.
  void note(const StorageFailure& failure);
  bool wasTold() const { return told_.load(); }
  // Main thread: tells damage met while nobody could be told, such as during the start before the
  // first window; nothing when none was met or it was told already.
  void tellWaiting();

 private:
  void tellOnMain(const StorageFailure& failure);

  GMainContext* context_;
  std::mutex tellLock_;
  Tell tell_;
  // Main thread: damage met that reached nobody yet.
  std::optional<StorageFailure> waiting_;
  std::atomic<bool> told_{false};
  std::atomic<bool> logged_{false};
};

}  // namespace velmora
