#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/HistoryRecords.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/Task.hpp"
#include "shell/interface/store/Store.hpp"
#include "shell/storage/CommandBarHistory.hpp"
#include "shell/storage/ConnectionStorage.hpp"
#include "shell/storage/HistoryReading.hpp"
#include "shell/storage/HistoryWriting.hpp"
#include "shell/storage/NestStorage.hpp"
#include "shell/storage/PermissionStoring.hpp"
#include "shell/storage/PinnedTabStoring.hpp"
#include "shell/storage/SavedPermissionStoring.hpp"
#include "shell/storage/SecretText.hpp"
#include "shell/storage/SessionStoring.hpp"
#include "shell/storage/StorageCall.hpp"
#include "shell/storage/StorageFailure.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageQueue.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/storage/StoreDamage.hpp"
#include "shell/storage/StoreSlot.hpp"
#include "shell/storage/ZoomStoring.hpp"

namespace velmora {

// Whether a queued write that meets a closed store says so in the log.
enum class ClosedWrite { silent, logged };

// A store call run on the storage queue: the value, or the failure.
template <class T>
using StoreBody = std::move_only_function<StorageAnswer<T>(core::Store&)>;

// The shell's only way to the encrypted store. One per run: it owns the store handle, runs every
// store call on one worker thread in the order the calls were made, and hands each answer back to
// the caller's main context. The models see it through one narrow storage protocol each.
class Storage final : public NestStorage,
                      public PinnedTabStoring,
                      public SessionStoring,
                      public ZoomStoring,
                      public PermissionStoring,
                      public SavedPermissionStoring,
                      public HistoryReading,
                      public HistoryWriting,
                      public storage::CommandBarHistory,
                      public ConnectionStorage {
 public:
  // The opening gets the slot where it installs the store.
  using Opening = std::move_only_function<void(StoreSlot&)>;

  // Makes the queue and queues `opening` as its first item; returns at once.
  explicit Storage(Opening opening);
  // Releases the store (cancelling a keyring wait), answers what is still queued `closed` and waits
  // for the call that runs, unless `close` left it to finish on its own.
  ~Storage() override;
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Whether a store is installed; never waits for a running store call.
  bool isOpen() const override;
  std::optional<StoragePlace> place() const;
  // Why the opening at launch gave up; none while the store is open or the opening still runs.
  std::optional<StorageClosedReason> closedBecause() const;
  // The database the opening at launch moved aside to start anew; none when it moved none.
  std::optional<MovedAside> movedAside() const;

  // Who tells the user, once, that the store said its file is damaged (whichever call found it).
  void whenDamaged(StoreDamage::Tell tell) { damage_->setTell(std::move(tell)); }
  // Tells damage that calls met while nobody could be told (before the first window opened).
  void tellWaitingDamage() { damage_->tellWaiting(); }

  // Ends the storage at quit: takes no more calls, runs what is queued for at most `limit`, drops
  // the rest (each dropped call answers `closed`, each dropped logged write logs) and releases the
  // store (the core closes the database once no call uses it). Returns within `limit` whatever
  // runs: a call still running then is left to finish on the worker, and a keyring wait (the
  // unlock prompt) is cancelled. Answers how many queued calls were dropped. Safe to call twice.
  std::size_t close(std::chrono::steady_clock::duration limit);

  // Runs `body` on the queue with the store and hands its answer to `deliver` exactly once: on
  // the queue, `closed` without running the body when no store is installed, the failure of a
  // body that throws (`failed` "unexpected" for anything but a storage failure). A call made
  // after `close` began, or dropped by it, answers `closed` without running the body, on the
  // calling thread or the closing one.
  template <class T>
  void submit(StoragePriority priority, StoreBody<T> body, std::move_only_function<void(StorageAnswer<T>)> deliver) {
    queue_.enqueue(priority,
                   base::WorkerThread::AnsweredJob([slot = slot_, damage = damage_, body = std::move(body),
                                                    deliver = std::move(deliver)](base::JobFate fate) mutable {
                     if (fate == base::JobFate::dropped) {
                       deliver(std::unexpected(StorageFailure::closed()));
                     } else {
                       deliver(runBody<T>(*slot, *damage, body));
                     }
                   }));
  }

  // The awaitable form of `submit`: the awaiting task resumes on its main context with the answer.
  template <class T>
  auto answer(StoragePriority priority, StoreBody<T> body) {
    auto start = [this, priority,
                  body = std::move(body)](std::move_only_function<void(StorageAnswer<T>)> deliver) mutable {
      submit<T>(priority, std::move(body), std::move(deliver));
    };
    return StorageCall<T, decltype(start)>(std::move(start));
  }

  // Queues a write and returns at once. A failure is logged as "storage: <what>: <failure>"; a
  // closed store (never opened, or closed before the write ran) drops the write, and logs it only
  // when asked.
  void write(std::string what, ClosedWrite closed, StoreBody<void> body);

  // A command-bar read: nothing when a newer read began before this one reached the queue, the
  // hits as pages, or an empty list after a failure (logged unless the store is closed).
  base::Task<std::optional<std::vector<storage::CommandBarPage>>> commandBarRead(
      std::string what, StoreBody<std::vector<velmora_interface::HistoryHit>> body);

  // NestStorage
  base::Task<std::optional<NestsLoad>> firstNest(std::string name, StorageDate now) override;
  base::Task<StorageAnswer<Nest>> addNest(std::string name, NestLoginsChoice logins, StorageDate now) override;
  base::Task<StorageAnswer<std::vector<Nest>>> importNests(std::vector<velmora_interface::ImportNestRecord> nests,
                                                           std::optional<std::string> replacing,
                                                           StorageDate now) override;
  base::Task<StorageAnswer<void>> renameNest(std::string id, std::string name) override;
  base::Task<StorageAnswer<Nest>> setNestLogins(std::string id, NestLoginsChoice logins, StorageDate now) override;
  base::Task<StorageAnswer<std::vector<Uuid>>> loginGroupIds() override;
  base::Task<StorageAnswer<std::vector<Uuid>>> deleteNest(std::string id) override;
  base::Task<StorageAnswer<std::vector<Uuid>>> forgetKeptLogins(std::string id) override;

  // PinnedTabStoring
  base::Task<std::optional<PinnedTabsLoad>> pinnedTabs() override;
  base::Task<StorageAnswer<void>> savePinnedTabs(std::vector<velmora_interface::PinnedTabRecord> list) override;

  // SessionStoring
  base::Task<StorageAnswer<std::vector<velmora_interface::SessionWindowRecord>>> session() override;
  base::Task<StorageAnswer<void>> saveSession(std::vector<velmora_interface::SessionWindowSave> windows,
                                              SessionUrgency urgency) override;
  base::Task<StorageAnswer<void>> clearSession() override;

  // ZoomStoring
  base::Task<std::optional<SiteZooms>> siteZooms() override;
  void setSiteZoom(std::string site, double level, StorageDate now) override;
  void removeSiteZoom(std::string site) override;

  // PermissionStoring and SavedPermissionStoring
  base::Task<StorageAnswer<RememberedAnswers>> rememberedPermissions(std::string site) override;
  void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                          velmora_interface::PermissionAnswer answer, StorageDate now) override;
  base::Task<StorageAnswer<std::vector<velmora_interface::SavedPermission>>> savedPermissions() override;
  base::Task<StorageAnswer<void>> forgetPermission(std::string site, velmora_interface::PermissionKind kind) override;

  // HistoryReading
  base::Task<StorageAnswer<storage::HistoryPage>> historyPage(std::string words, std::vector<StorageDate> dayStarts,
                                                              StorageDate fromDay, StorageDate oldest) override;
  base::Task<StorageAnswer<std::vector<velmora_interface::RecentPage>>> recentPages() override;
  base::Task<StorageAnswer<void>> removeHistoryItem(std::string url) override;
  base::Task<StorageAnswer<std::uint64_t>> clearHistory(std::optional<StorageDate> from) override;
  base::Task<StorageAnswer<std::uint64_t>> pruneHistory(StorageDate before) override;

  // HistoryWriting
  void recordVisit(std::string url, StorageDate visited, std::optional<std::string> nestId) override;
  void setTitle(std::string url, std::string title) override;

  // Has the store read what its history searches keep in memory, as the queue's next item; returns
  // at once. The launch asks for it once its first windows are open, so the first search after a
  // start costs what later ones do and never delays the launch's own loads; a search asked before
  // it is done waits behind it on the queue instead of reading the same again.
  void prepareHistorySearch();

  // storage::CommandBarHistory
  base::Task<std::optional<std::vector<storage::CommandBarPage>>> commandBarHistory(
      std::string words, std::vector<std::string> leaveOut) override;
  base::Task<std::optional<std::vector<storage::CommandBarPage>>> siteHistory(std::string url) override;

  // ConnectionStorage
  base::Task<StorageAnswer<std::int64_t>> connectionStarted(std::string kind, std::string host,
                                                            StorageDate started) override;
  void connectionEnded(std::int64_t id, velmora_interface::ConnectionOutcome outcome, std::optional<std::int64_t> sent,
                       std::optional<std::int64_t> received, StorageDate ended) override;
  base::Task<StorageAnswer<velmora_interface::ConnectionList>> connections(StorageDate since) override;

 private:
  // `answer` as a task of its own, for operations that hand the answer on unchanged.
  template <class T>
  base::Task<StorageAnswer<T>> ask(StoragePriority priority, StoreBody<T> body) {
    auto call = answer<T>(priority, std::move(body));
    co_return co_await call;
  }

  // Runs `body` on the queue. The first call of the run that meets damage in the database file has
  // the store rebuilt from what can still be read and then runs again, on the rebuilt file: what
  // the call writes is kept, and what it reads is what could be saved.
  template <class T>
  static StorageAnswer<T> runBody(StoreSlot& slot, StoreDamage& damage, StoreBody<T>& body) {
    std::shared_ptr<core::Store> store = slot.handle();
    if (!store) return std::unexpected(StorageFailure::closed());
    auto run = [&]() -> StorageAnswer<T> {
      try {
        return body(*store);
      } catch (const StorageFailureError& error) {
        return std::unexpected(error.failure());
      } catch (...) {
        return std::unexpected(StorageFailure::unexpected());
      }
    };
    StorageAnswer<T> answer = run();
    if (!answer && StoreDamage::isDamage(answer.error())) {
      if (auto mending = slot.mendDamage(*store)) {
        damage.noteMending(answer.error(), *mending);
        if (*mending) answer = run();
      }
    }
    if (!answer) damage.note(answer.error());
    return answer;
  }

  // Logs a load's failure other than `closed` as "storage: <line>: <failure>".
  static void logLoadFailure(std::string_view line, const StorageFailure& failure);

  // Shared with every item on the queue, which may outlive the gateway after a timed close.
  std::shared_ptr<StoreSlot> slot_ = std::make_shared<StoreSlot>();
  std::shared_ptr<StoreDamage> damage_ = std::make_shared<StoreDamage>();
  // Last: it is stopped first.
  StorageQueue queue_;
};

}  // namespace velmora
