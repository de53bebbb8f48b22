#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/sidebar/PinnedWindow.hpp"
#include "shell/storage/PinnedTabStoring.hpp"
#include "shell/storage/StorageFailure.hpp"
#include "shell/storage/WriteTrouble.hpp"

namespace velmora::sidebar {

// The application's one list of pinned tabs, shared by every window and Nest: loaded at launch,
// changed when the user pins, unpins, closes, reorders or reopens a pinned tab or setup adds
// favourites, handed to every open window, and written back whole after each change, in order.
// A list the store refused is written again whole once the store takes writes, and at quit.
// Main thread only.
class PinnedTabs {
 public:
  // Without storage nothing is loaded or saved. A refused save is reported to `trouble`, which
  // also says when to write again.
  PinnedTabs(PinnedTabStoring* storage, WriteTrouble& trouble);
  PinnedTabs(const PinnedTabs&) = delete;
  PinnedTabs& operator=(const PinnedTabs&) = delete;

  // The open windows, in the application's order.
  std::function<std::vector<PinnedWindow*>()> windows = [] { return std::vector<PinnedWindow*>(); };

  // Observed.
  const std::vector<PinnedTab>& list() const { return list_.get(); }

  base::Task<void> load();
  void add(const std::vector<std::pair<browser::Url, std::string>>& pages);
  // No index pins at the end; an index is clamped to the list.
  base::Task<bool> pin(browser::TabId tab, PinnedModel& model, std::optional<std::int64_t> index);
  // No place unpins to the model's default place.
  base::Task<bool> unpin(browser::TabId tab, PinnedModel& model, std::optional<browser::DropPlace> place);
  void close(const std::string& key, PinnedModel& model);
  // The index counts positions in the list without the moved entry.
  bool move(browser::TabId tab, PinnedModel& model, std::int64_t index);
  browser::TabRef reopen(const sessions::ClosedTab& closed, PinnedModel& model);
  void save();
  void saveFailed(const StorageFailure& failure);
  // At quit: writes the list whole once more when the store has not taken the list as it is now,
  // queued before anything asked after it; no later change is saved. `quitWrite` ends once the
  // store answered that write (at once without one); `owesSave` then says whether it was refused.
  void saveBeforeQuitting();
  base::Completion quitWrite() const { return quitWrite_; }
  // The user chose to keep the program open after all: changes are saved again, and a list still
  // owed is written once the store takes writes.
  void quitCancelled();

  // The store has not taken the list as it is now: the last save failed, or one still waits.
  bool owesSave() const { return unsaved_ || !queue_.empty(); }

  bool isStorageClosed() const { return storageClosed_; }
  // The list could not be read from an open store: saving it would delete the stored list.
  bool savesBlocked() const { return savesBlocked_; }

 private:
  void setList(std::vector<PinnedTab> list) { list_.set(std::move(list)); }
  void removeKey(const std::string& key);
  void tellOtherWindows(const PinnedModel& model);
  // The list as the store keeps it.
  std::vector<velmora_interface::PinnedTabRecord> records() const;
  base::Task<void> writeQueued();
  base::Task<void> writeBeforeQuitting(std::vector<velmora_interface::PinnedTabRecord> records);
  // The store's answer to a write of the whole list.
  void saveAnswered(const StorageAnswer<void>& answer);

  PinnedTabStoring* storage_;
  WriteTrouble& trouble_;
  base::Observable<std::vector<PinnedTab>> list_;
  bool storageClosed_ = false;
  bool savesBlocked_ = false;
  std::deque<std::vector<velmora_interface::PinnedTabRecord>> queue_;
  bool saving_ = false;
  // The last save failed and no later one was taken.
  bool unsaved_ = false;
  bool quitting_ = false;
  base::Completion quitWrite_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::sidebar
