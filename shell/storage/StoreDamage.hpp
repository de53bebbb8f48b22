#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "shell/storage/MendedStore.hpp"
#include "shell/storage/RepairFailure.hpp"
#include "shell/storage/StorageFailure.hpp"

typedef struct _GMainContext GMainContext;

namespace velmora {

// Damage the store met in its database file: the store's answer that said so and, when the
// database was rebuilt from what could still be read, what that kept and lost. Without a rebuild
// (it failed, or the store cannot have one) the damaged file stays in use.
struct DamageReport {
  StorageFailure failure;
  std::optional<MendedStore> mended;
  // Why the rebuild failed, when one was tried and failed.
  std::optional<RepairFailure> repairFailure;
};

// Whether the store has said that its database file is damaged (SQLite's SQLITE_CORRUPT or
// SQLITE_NOTADB on a page it read), as any store call may find out, on the storage queue. The user
// is told once for the run, on the main context the watch was made on. A tell that reached nobody
// (no window open, as during the start) waits: it is tried again when a window asks for it and at
// the next damaged answer. Shared by the gateway and every item on its queue, through a shared
// pointer.
class StoreDamage : public std::enable_shared_from_this<StoreDamage> {
 public:
  // Tells the user, in the window in use, what the damage cost; answers whether anyone was told.
  using Tell = std::function<bool(const DamageReport& report)>;

  // Made on the main thread, whose context later tells run on.
  StoreDamage();
  ~StoreDamage();
  StoreDamage(const StoreDamage&) = delete;
  StoreDamage& operator=(const StoreDamage&) = delete;

  // Whether a failure says that the database file is damaged.
  static bool isDamage(const StorageFailure& failure);
  // Whether a failure says that the store takes no call for the rest of the run: its repaired file
  // could not be opened (the next start opens it).
  static bool isOverForTheRun(const StorageFailure& failure);

  // Main thread: who tells, from now on; none stops the telling (the gateway's end).
  void setTell(Tell tell);
  // Any thread: a store call answered `failure`; a damaged file is passed on to the tell.
  void note(const StorageFailure& failure);
  // Any thread: a store call answered `failure`, a damaged file, and the store was rebuilt (or the
  // rebuild failed, with its own failure); passed on to the tell.
  void noteMending(const StorageFailure& failure, const std::expected<MendedStore, RepairFailure>& mending);
  bool wasTold() const { return told_.load(); }
  // Main thread: tells damage met while nobody could be told, such as during the start before the
  // first window; nothing when none was met or it was told already.
  void tellWaiting();

 private:
  void post(DamageReport report);
  void tellOnMain(const DamageReport& report);

  GMainContext* context_;
  std::mutex tellLock_;
  Tell tell_;
  // Main thread: damage met that reached nobody yet.
  std::optional<DamageReport> waiting_;
  std::atomic<bool> told_{false};
  std::atomic<bool> logged_{false};
};

}  // namespace velmora
