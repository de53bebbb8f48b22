#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/StoreRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/nests/LoginStores.hpp"
#include "shell/nests/NestWindow.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/Nest.hpp"
#include "shell/storage/NestStorage.hpp"
#include "shell/storage/WriteTrouble.hpp"

namespace velmora::nests {

// The application's list of Nests: loaded once at launch, changed only after the store has made
// each change, and every change told to the open windows and, where login groups went, to the login
// stores. One for the whole run; main thread only.
//
// Operations are tasks: a caller spawns them with its own lifetime. Store calls wait on the storage
// queue, so another operation can run meanwhile; an answer is applied to the Nest with the same id
// in the list as it is then, and skipped when that Nest has gone.
class Nests {
 public:
  // A change the store refused is reported to `trouble`, except where the asker tells the user
  // itself (adding a Nest, an import).
  Nests(NestStorage& storage, WriteTrouble& trouble, LoginStores& stores, settings::Settings& settings,
        std::function<StorageDate()> now);
  Nests(const Nests&) = delete;
  Nests& operator=(const Nests&) = delete;

  // The open browser windows in the application's order; none until the application sets it.
  std::function<std::vector<NestWindow*>()> windows = [] { return std::vector<NestWindow*>{}; };

  // The Nests in the store's order; empty until `load`, never empty after it. Observable.
  const std::vector<Nest>& list() const { return list_.get(); }
  // Whether Nests may be changed: only after a load from an open store. Observable.
  bool isEditable() const { return isEditable_.get(); }
  // Whether the list remembers the Nest a window showed last: false while the store lives in
  // memory (or is closed).
  bool remembersShownNest() const { return remembersShownNest_; }

  // Loads the list (or stands one Nest in memory when the store is closed) and, for a store in a
  // file, starts the sweep of login stores that no group names any more.
  base::Task<void> load();

  std::vector<std::string> ids() const;
  // The Nest a new window shows: the one shown last when it still exists, else the first.
  std::string nestToShow() const;
  std::optional<Nest> nest(const std::string& id) const;
  // The names of every Nest but `id` (all of them without one), in list order.
  std::vector<std::string> otherNames(const std::optional<std::string>& id) const;
  void rememberShownNest(const std::string& id);

  // Gives the Nest that name and those logins; answers whether it has them now. The name is one the
  // panels have checked already.
  base::Task<bool> save(std::string id, std::string name, NestLoginsChoice logins);
  // The new Nest at the end of the list, or why the store did not make it (`closed` while the list
  // cannot be edited); showing it, or the failure, is the caller's affair.
  base::Task<StorageAnswer<Nest>> add(std::string name, NestLoginsChoice logins);
  // Deletes the Nest (never the last one), tells every window and removes the login stores the
  // store deleted with it.
  base::Task<void> remove(std::string id);
  // Deletes the logins a Nest on Shared kept alone from its separate days; answers whether they
  // are gone.
  base::Task<bool> deleteKeptLogins(std::string id);
  // Makes the Nests of an import, the first taking the place of `replacing` when that names a Nest.
  base::Task<std::optional<std::vector<Nest>>> importNests(std::vector<velmora_interface::ImportNestRecord> records,
                                                           std::optional<std::string> replacing);
  // Removes the login stores that no group names; started by `load`.
  base::Task<void> sweepLoginStores();

  // The owner of tasks that run the list's operations: they end with the list, not with the window
  // that started them, so a change the store made always reaches the list and every window.
  const base::Lifetime& lifetime() const { return lifetime_; }

  // Whether `load` started the sweep (for tests and the launch log).
  bool sweepStarted() const { return sweepStarted_; }

 private:
  const Nest* find(const std::string& id) const;
  // Replaces the Nest with that id in place, telling observers; nothing when it has gone.
  void change(const std::string& id, const std::function<void(Nest&)>& edit);
  base::Task<void> reloadWindows(std::string id);

  // Whether the store took a change the user asked for.
  void refused(const StorageFailure& failure) { trouble_.failed(failure); }
  void took() { trouble_.succeeded(); }

  NestStorage& storage_;
  WriteTrouble& trouble_;
  LoginStores& stores_;
  // Its setting `lastNest` remembers the Nest a window showed last.
  settings::Settings& settings_;
  std::function<StorageDate()> now_;
  base::Observable<std::vector<Nest>> list_;
  base::Observable<bool> isEditable_{false};
  bool remembersShownNest_ = false;
  bool sweepStarted_ = false;
  base::Lifetime lifetime_;
};

}  // namespace velmora::nests
