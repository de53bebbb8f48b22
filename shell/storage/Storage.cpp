#include "shell/storage/Storage.hpp"

#include "shell/interface/store/Store.hpp"
#include "shell/storage/StoreResult.hpp"

namespace velmora {

namespace vi = velmora_interface;

Storage::Storage(Opening opening) {
  queue_.enqueue(StoragePriority::unspecified, [this, opening = std::move(opening)]() mutable { opening(*this); });
}

Storage::~Storage() { close(std::chrono::steady_clock::duration::zero()); }

std::size_t Storage::close(std::chrono::steady_clock::duration limit) {
  std::size_t dropped = queue_.shutdown(limit);
  std::shared_ptr<core::Store> released;
  {
    std::lock_guard lock(storeLock_);
    released = std::move(store_);
  }
  return dropped;
}

std::shared_ptr<core::Store> Storage::handle() const {
  std::lock_guard lock(storeLock_);
  return store_;
}

bool Storage::isOpen() const {
  std::lock_guard lock(storeLock_);
  return store_ != nullptr;
}

std::optional<StoragePlace> Storage::place() const {
  std::lock_guard lock(placeLock_);
  return place_;
}

void Storage::installOnQueue(std::shared_ptr<core::Store> store, StoragePlace place) {
  std::shared_ptr<core::Store> previous;
  {
    std::lock_guard lock(storeLock_);
    previous = std::exchange(store_, std::move(store));
  }
  {
    std::lock_guard lock(placeLock_);
    place_ = place;
  }
}

void Storage::write(std::string what, ClosedWrite closed, StoreBody<void> body) {
  queue_.enqueue(StoragePriority::unspecified,
                 [this, what = std::move(what), closed, body = std::move(body)]() mutable {
                   StorageAnswer<void> done = runBody<void>(body);
                   if (done) return;
                   if (done.error().isClosed() && closed == ClosedWrite::silent) return;
                   log::storage.error("storage: {}: {}", what, done.error().text());
                 });
}

base::Task<std::optional<std::vector<CommandBarPage>>> Storage::commandBarRead(
    std::string what, StoreBody<std::vector<vi::HistoryHit>> body) {
  std::uint64_t number = 0;
  {
    std::lock_guard lock(readsLock_);
    number = ++commandBarReads_;
  }
  using Hits = std::optional<std::vector<vi::HistoryHit>>;
  StoreBody<Hits> skipping = [this, number, body = std::move(body)](core::Store& store) mutable -> StorageAnswer<Hits> {
    {
      std::lock_guard lock(readsLock_);
      if (commandBarReads_ != number) return Hits{};
    }
    auto hits = body(store);
    if (!hits) return std::unexpected(hits.error());
    return Hits(std::move(*hits));
  };
  auto call = answer<Hits>(StoragePriority::userInitiated, std::move(skipping));
  StorageAnswer<Hits> got = co_await call;
  if (!got) {
    if (!got.error().isClosed()) log::storage.error("storage: {} failed: {}", what, got.error().text());
    co_return std::vector<CommandBarPage>{};
  }
  if (!*got) co_return std::nullopt;
  co_return CommandBarPage::fromHits(**got);
}

StorageAnswer<void> Storage::openFile(const std::string& path, const SecretText& keyHex, StorageDate now) {
  auto opened = core::Store::open(path, keyHex.view(), millisecondsSince1970(now));
  if (!opened) return std::unexpected(StorageFailure::from(opened.error()));
  installOnQueue(std::move(*opened), StoragePlace::file);
  return {};
}

StorageAnswer<void> Storage::openInMemory(StorageDate now) {
  auto opened = core::Store::openInMemory(millisecondsSince1970(now));
  if (!opened) return std::unexpected(StorageFailure::from(opened.error()));
  installOnQueue(std::move(*opened), StoragePlace::memory);
  return {};
}

StorageAnswer<std::uint64_t> Storage::pruneHistoryOnQueue(StorageDate before) {
  auto store = handle();
  if (!store) return 0;
  return fromStore(store->pruneHistory(millisecondsSince1970(before)));
}

StorageAnswer<std::uint64_t> Storage::pruneConnectionsOnQueue(StorageDate before) {
  auto store = handle();
  if (!store) return 0;
  return fromStore(store->pruneConnections(millisecondsSince1970(before)));
}

StorageAnswer<std::uint64_t> Storage::endUnfinishedOnQueue(StorageDate now) {
  auto store = handle();
  if (!store) return 0;
  return fromStore(store->endUnfinished(millisecondsSince1970(now)));
}

void Storage::logLoadFailure(std::string_view line, const StorageFailure& failure) {
  if (failure.isClosed()) return;
  log::storage.error("storage: {}: {}", line, failure.text());
}

}  // namespace velmora
