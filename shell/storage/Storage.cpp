#include "shell/storage/Storage.hpp"

#include "shell/interface/store/Store.hpp"
#include "shell/storage/StoreResult.hpp"

namespace velmora {

namespace vi = velmora_interface;

Storage::Storage(Opening opening) {
  queue_.enqueue(StoragePriority::unspecified,
                 [slot = slot_, opening = std::move(opening)]() mutable { opening(*slot); });
}

Storage::~Storage() {
  // Items still on the queue keep the watch; nobody is told from them once the gateway is gone.
  damage_->setTell(nullptr);
  // Without a store every call still queued answers `closed` at once; the queue's end then waits
  // only for the call that runs, so that a database file is closed once the gateway is gone.
  slot_->release();
}

std::size_t Storage::close(std::chrono::steady_clock::duration limit) {
  std::size_t dropped = queue_.shutdown(limit);
  // Also tells a call the worker was left in to stop waiting on the keyring.
  std::shared_ptr<core::Store> released = slot_->release();
  return dropped;
}

bool Storage::isOpen() const { return slot_->isOpen(); }

std::optional<StoragePlace> Storage::place() const { return slot_->place(); }

std::optional<StorageClosedReason> Storage::closedBecause() const { return slot_->closedBecause(); }

std::optional<MovedAside> Storage::movedAside() const { return slot_->movedAside(); }

void Storage::write(std::string what, ClosedWrite closed, StoreBody<void> body) {
  queue_.enqueue(StoragePriority::unspecified,
                 base::WorkerThread::AnsweredJob([slot = slot_, damage = damage_, what = std::move(what), closed,
                                                  body = std::move(body)](base::JobFate fate) mutable {
                   StorageAnswer<void> done = fate == base::JobFate::ran
                                                  ? runBody<void>(*slot, *damage, body)
                                                  : StorageAnswer<void>(std::unexpected(StorageFailure::closed()));
                   if (done) return;
                   if (done.error().isClosed() && closed == ClosedWrite::silent) return;
                   log::storage.error("storage: {}: {}", what, done.error().text());
                 }));
}

base::Task<std::optional<std::vector<storage::CommandBarPage>>> Storage::commandBarRead(
    std::string what, StoreBody<std::vector<vi::HistoryHit>> body) {
  const std::uint64_t number = slot_->beginCommandBarRead();
  using Hits = std::optional<std::vector<vi::HistoryHit>>;
  StoreBody<Hits> skipping = [slot = slot_, number,
                              body = std::move(body)](core::Store& store) mutable -> StorageAnswer<Hits> {
    if (!slot->isNewestCommandBarRead(number)) return Hits{};
    auto hits = body(store);
    if (!hits) return std::unexpected(hits.error());
    return Hits(std::move(*hits));
  };
  auto call = answer<Hits>(StoragePriority::userInitiated, std::move(skipping));
  StorageAnswer<Hits> got = co_await call;
  if (!got) {
    if (!got.error().isClosed()) log::storage.error("storage: {} failed: {}", what, got.error().text());
    co_return std::vector<storage::CommandBarPage>{};
  }
  if (!*got) co_return std::nullopt;
  co_return storage::CommandBarPage::fromHits(**got);
}

void Storage::logLoadFailure(std::string_view line, const StorageFailure& failure) {
  if (failure.isClosed()) return;
  log::storage.error("storage: {}: {}", line, failure.text());
}

}  // namespace velmora
