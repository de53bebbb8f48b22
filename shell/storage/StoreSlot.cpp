/*
 * Holds the opened store together with what the opening learned about it, for use from several
 * threads. The opening installs a store on the queue, later calls borrow it through `handle`, and
 * `release` takes it out for good. Separate locks guard the store, the opening's facts, the
 * mending and the read counter, and none is held while a store call or a rebuild runs.
 */
#include "shell/storage/StoreSlot.hpp"

#include <gio/gio.h>

#include "shell/storage/StoreResult.hpp"

namespace velmora {

StoreSlot::StoreSlot() : closing_(g_cancellable_new()) {}

std::shared_ptr<core::Store> StoreSlot::handle() const {
  std::lock_guard lock(storeLock_);
  return store_;
}

bool StoreSlot::isOpen() const {
  std::lock_guard lock(storeLock_);
  return store_ != nullptr;
}

std::optional<StoragePlace> StoreSlot::place() const {
  std::lock_guard lock(placeLock_);
  return place_;
}

void StoreSlot::installOnQueue(std::shared_ptr<core::Store> store, StoragePlace place) {
  // Released outside the lock: closing a store takes a while.
  std::shared_ptr<core::Store> dropped;
  bool installed = false;
  {
    std::lock_guard lock(storeLock_);
    if (released_) {
      dropped = std::move(store);
    } else {
      dropped = std::exchange(store_, std::move(store));
      installed = true;
    }
  }
  if (!installed) return;
  // The place is recorded after the store lock is let go, so another thread can briefly see an
  // open store with no place yet.
  std::lock_guard lock(placeLock_);
  place_ = place;
}

void StoreSlot::closeBecause(StorageClosedReason reason) {
  std::lock_guard lock(placeLock_);
  closedBecause_ = reason;
}

std::optional<StorageClosedReason> StoreSlot::closedBecause() const {
  std::lock_guard lock(placeLock_);
  return closedBecause_;
}

void StoreSlot::noteMovedAside(MovedAside moved) {
  std::lock_guard lock(placeLock_);
  movedAside_ = std::move(moved);
}

std::optional<MovedAside> StoreSlot::movedAside() const {
  std::lock_guard lock(placeLock_);
  return movedAside_;
}

void StoreSlot::setDamageMending(DamageMending mending) {
  std::lock_guard lock(mendingLock_);
  mending_ = std::move(mending);
}

std::optional<std::expected<MendedStore, RepairFailure>> StoreSlot::mendDamage(core::Store& store) {
  DamageMending mending;
  {
    std::lock_guard lock(mendingLock_);
    if (mendingTried_ || !mending_) return std::nullopt;
    // Set before the mending runs, so a second call meanwhile gets none. A call made before any
    // mending was installed returns earlier and doesn't use up the one try.
    mendingTried_ = true;
    mending = mending_;
  }
  return mending(store);
}

std::shared_ptr<core::Store> StoreSlot::release() {
  std::shared_ptr<core::Store> released;
  {
    std::lock_guard lock(storeLock_);
    // Marking the slot and taking the store under one lock leaves no gap: an install either came
    // before and is taken here, or comes after and is dropped. A second release returns null.
    released_ = true;
    released = std::move(store_);
  }
  // Cancelling runs connected handlers on this thread, so it happens with the store lock free.
  g_cancellable_cancel(closing_.get());
  return released;
}

StorageAnswer<void> StoreSlot::openFile(const std::string& path, const SecretText& keyHex, StorageDate now) {
  auto opened = core::Store::open(path, keyHex.view(), millisecondsSince1970(now));
  if (!opened) return std::unexpected(StorageFailure::from(opened.error()));
  // Success means the file opened; after `release` the slot still stays empty.
  installOnQueue(std::move(*opened), StoragePlace::file);
  return {};
}

StorageAnswer<void> StoreSlot::openInMemory(StorageDate now) {
  auto opened = core::Store::openInMemory(millisecondsSince1970(now));
  if (!opened) return std::unexpected(StorageFailure::from(opened.error()));
  installOnQueue(std::move(*opened), StoragePlace::memory);
  return {};
}

StorageAnswer<std::uint64_t> StoreSlot::pruneHistoryOnQueue(StorageDate before) {
  // This reference keeps the store alive through the call even if `release` empties the slot
  // meanwhile.
  auto store = handle();
  if (!store) return 0;
  return fromStore(store->pruneHistory(millisecondsSince1970(before)));
}

StorageAnswer<std::uint64_t> StoreSlot::pruneConnectionsOnQueue(StorageDate before) {
  auto store = handle();
  if (!store) return 0;
  return fromStore(store->pruneConnections(millisecondsSince1970(before)));
}

StorageAnswer<std::uint64_t> StoreSlot::endUnfinishedOnQueue(StorageDate now) {
  auto store = handle();
  if (!store) return 0;
  return fromStore(store->endUnfinished(millisecondsSince1970(now)));
}

std::uint64_t StoreSlot::beginCommandBarRead() {
  std::lock_guard lock(readsLock_);
  // The first read gets 1. Once a second has taken 2, `isNewestCommandBarRead(1)` is false, so the
  // older read can tell it was overtaken.
  return ++commandBarReads_;
}

bool StoreSlot::isNewestCommandBarRead(std::uint64_t number) const {
  std::lock_guard lock(readsLock_);
  return commandBarReads_ == number;
}

}  // namespace velmora
