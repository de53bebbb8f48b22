/*
 * Lists and deletes the folders that hold separate groups' website data, and has the page hosting
 * forget its session for a group before that group's folder goes. Removing deleted groups retries
 * each folder and then spawns one later look for folders that reappeared, while the launch sweep
 * tries each leftover once. When website data lives in memory there are no folders to handle, so
 * listing answers empty and removing only forgets sessions.
 */
#include "shell/nests/FolderLoginStores.hpp"

#include <algorithm>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/base/Sleep.hpp"

namespace velmora::nests {

FolderLoginStores::FolderLoginStores(WebsiteDataKeeping keeping, WebsiteDataFolders folders, LoginSessions& sessions,
                                     std::chrono::milliseconds retryWait, std::chrono::milliseconds settleWait)
    : keeping_(keeping),
      folders_(std::move(folders)),
      sessions_(sessions),
      retryWait_(retryWait),
      settleWait_(settleWait) {}

base::Task<std::vector<Uuid>> FolderLoginStores::storeIdentifiers() {
  if (keeping_ == WebsiteDataKeeping::inMemory) co_return std::vector<Uuid>{};
  co_return folders_.identifiers();
}

base::Task<bool> FolderLoginStores::removeStore(Uuid group, Retrying retrying) {
  // Four attempts have three waits between them, so with the default one-second wait a folder that
  // won't go holds its caller for about three seconds before the answer is false.
  const int lastAttempt = retrying == Retrying::yes ? 4 : 1;
  for (int attempt = 1;; ++attempt) {
    std::expected<void, int> removed = folders_.remove(group);
    if (removed) co_return true;
    if (attempt == lastAttempt) {
      log::nests.error("a login store wasn't removed: errno {}; the next launch's sweep removes it", removed.error());
      co_return false;
    }
    co_await base::sleepFor(retryWait_);
  }
}

base::Task<void> FolderLoginStores::sweep(std::vector<Uuid> identifiers, std::set<Uuid> keep) {
  std::vector<Uuid> leftover;
  for (const Uuid& id : identifiers)
    if (!keep.contains(id)) leftover.push_back(id);
  long removed = 0;
  for (const Uuid& id : leftover) {
    sessions_.forgetSession(LoginGroup::separate(id));
    if (co_await removeStore(id, Retrying::no)) ++removed;
  }
  log::nests.info("sweep: {} login stores, removed {} of {} no group names", identifiers.size(), removed,
                  leftover.size());
}

base::Task<void> FolderLoginStores::remove(std::vector<Uuid> groups) {
  if (groups.empty()) co_return;
  if (keeping_ == WebsiteDataKeeping::inMemory) {
    for (const Uuid& id : groups) sessions_.forgetSession(LoginGroup::separate(id));
    log::nests.info("forgot {} login stores in memory", groups.size());
    co_return;
  }
  // Only groups whose folder went are collected for the later look; one that failed every attempt
  // is left to the next launch's sweep.
  std::vector<Uuid> removed;
  for (const Uuid& id : groups) {
    // The cached session goes first, so no new page opens in a store that is being removed.
    sessions_.forgetSession(LoginGroup::separate(id));
    if (co_await removeStore(id, Retrying::yes)) removed.push_back(id);
  }
  // This reads the size before the list is moved into the spawned task below.
  log::nests.info("removed {} of {} login stores", removed.size(), groups.size());
  // The engine writes what it still held for a store (its disk cache, its storage records) a
  // moment after letting the store go, which would bring a deleted Nest's data back until the next
  // launch's sweep.
  if (!removed.empty()) base::spawn(removeWhatCameBack(std::move(removed)), lifetime_);
}

base::Task<void> FolderLoginStores::removeWhatCameBack(std::vector<Uuid> groups) {
  co_await base::sleepFor(settleWait_);
  // The folders are listed once, after the wait, and a group missing from that list is skipped, so
  // the count logged below covers only folders that had really reappeared.
  const std::vector<Uuid> present = folders_.identifiers();
  long again = 0;
  for (const Uuid& id : groups) {
    if (std::find(present.begin(), present.end(), id) == present.end()) continue;
    if (co_await removeStore(id, Retrying::no)) ++again;
  }
  if (again > 0) log::nests.info("removed {} login stores again that were written after they were let go", again);
}

void FolderLoginStores::forgetCachedStore(const Uuid& group) {
  if (keeping_ == WebsiteDataKeeping::inMemory) return;
  sessions_.forgetSession(LoginGroup::separate(group));
}

}  // namespace velmora::nests
