#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/base/GlibPtr.hpp"
#include "shell/interface/store/Store.hpp"
#include "shell/storage/MendedStore.hpp"
#include "shell/storage/RepairFailure.hpp"
#include "shell/storage/SecretText.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"

typedef struct _GCancellable GCancellable;

namespace velmora {

// Where the opened store lives.
enum class StoragePlace { file, memory };

// Why the store did not open at launch, as the user is told: the keyring that holds the database
// key stayed locked, the key could not be had from it otherwise (no keyring, an unusable key), the
// database comes from a newer version of the program, another program holds the profile, the data
// folder's disk or folder refuses writes, the data folder is (or is reached through) another
// user's, a link in the data folder's place names nothing, what stands at the lock file's name is
// no lock file the program may use, the database or one of its side files is a link, or the
// database or its folder could not be read or made otherwise.
enum class StorageClosedReason {
  keyringLocked,
  keyring,
  newerVersion,
  profileInUse,
  notWritable,
  folderNotOwned,
  folderMissing,
  lockFile,
  linkInFolder,
  database,
};

// A database the opening moved aside to start a new one in its place: why, and the name it was
// given in the same folder.
struct MovedAside {
  enum class Because : std::uint8_t { noKey, keyDidNotOpen, damaged };
  Because because = Because::keyDidNotOpen;
  std::string name;
  friend bool operator==(const MovedAside&, const MovedAside&) = default;
};

// Where the storage gateway keeps its store: the handle, its place and the number of the newest
// command-bar read, each behind its own lock held only to read or replace it. The gateway and
// every item on its queue share it, so an item still running when a timed close gives up on it
// uses nothing that the gateway's end destroys.
class StoreSlot {
 public:
  StoreSlot();
  StoreSlot(const StoreSlot&) = delete;
  StoreSlot& operator=(const StoreSlot&) = delete;

  // The installed store, or none; the caller keeps its own reference while it uses it.
  std::shared_ptr<core::Store> handle() const;
  bool isOpen() const;
  std::optional<StoragePlace> place() const;
  // Whether the store does not live in a database file (none counts as not on file).
  bool inMemory() const { return place() != StoragePlace::file; }

  // On the queue, during the opening: puts the opened store in place (releasing any earlier one)
  // and records where it lives. After `release` the store is released at once instead: a closed
  // slot never opens again.
  void installOnQueue(std::shared_ptr<core::Store> store, StoragePlace place);
  // On the queue, during the opening: open and install the store, or answer the failure.
  StorageAnswer<void> openFile(const std::string& path, const SecretText& keyHex, StorageDate now);
  StorageAnswer<void> openInMemory(StorageDate now);
  // On the queue, during the opening: 0 without a store.
  StorageAnswer<std::uint64_t> pruneHistoryOnQueue(StorageDate before);
  StorageAnswer<std::uint64_t> pruneConnectionsOnQueue(StorageDate before);
  StorageAnswer<std::uint64_t> endUnfinishedOnQueue(StorageDate now);

  // Cancelled once the gateway closes: a call on the queue that may block for long (the keyring,
  // which can wait on its unlock prompt) passes it so that it gives up then.
  GCancellable* closing() const { return closing_.get(); }

  // On the queue, when the opening gives up: why. Read from any thread; none while the opening has
  // not given up.
  void closeBecause(StorageClosedReason reason);
  std::optional<StorageClosedReason> closedBecause() const;
  // On the queue, when the opening moved the database aside and made a new one. Read from any
  // thread; none while no database was moved aside.
  void noteMovedAside(MovedAside moved);
  std::optional<MovedAside> movedAside() const;

  // How a store that says its file is damaged is mended, on the queue: a rebuild of the file from
  // what can still be read.
  using DamageMending = std::function<std::expected<MendedStore, RepairFailure>(core::Store&)>;
  // On the queue, during the opening of a database on file.
  void setDamageMending(DamageMending mending);
  // On the queue, when a call met damage: the mending's outcome the first time it is asked for;
  // none after that (one rebuild a run: damage that comes back is a disk that keeps failing), or
  // when the store cannot be mended.
  std::optional<std::expected<MendedStore, RepairFailure>> mendDamage(core::Store& store);

  // At close: takes the store out for good and cancels `closing`.
  std::shared_ptr<core::Store> release();

  // Numbers a new command-bar read; whether `number` is still the newest.
  std::uint64_t beginCommandBarRead();
  bool isNewestCommandBarRead(std::uint64_t number) const;

 private:
  mutable std::mutex storeLock_;
  std::shared_ptr<core::Store> store_;
  bool released_ = false;
  mutable std::mutex placeLock_;
  std::optional<StoragePlace> place_;
  std::optional<StorageClosedReason> closedBecause_;
  std::optional<MovedAside> movedAside_;
  std::mutex mendingLock_;
  DamageMending mending_;
  bool mendingTried_ = false;
  mutable std::mutex readsLock_;
  std::uint64_t commandBarReads_ = 0;
  base::GObjectPtr<GCancellable> closing_;
};

}  // namespace velmora
