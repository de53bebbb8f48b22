#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/sidebar/PinnedWindow.hpp"
#include "shell/storage/PinnedTabStoring.hpp"
#include "shell/storage/StorageFailure.hpp"

namespace velmora::sidebar {

// The application's one list of pinned tabs, shared by every window and Nest: loaded at launch,
// changed when the user pins, unpins, closes, reorders or reopens a pinned tab or setup adds
// favourites, handed to every open window, and written back whole after each change, in order.
// Main thread only.
class PinnedTabs {
 public:
  // Without storage nothing is loaded or saved.
  explicit PinnedTabs(PinnedTabStoring* storage);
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

  bool isStorageClosed() const { return storageClosed_; }
  // The list could not be read from an open store: saving it would delete the stored list.
  bool savesBlocked() const { return savesBlocked_; }

 private:
  void setList(std::vector<PinnedTab> list) { list_.set(std::move(list)); }
  void removeKey(const std::string& key);
  void tellOtherWindows(const PinnedModel& model);
  base::Task<void> writeQueued();

  PinnedTabStoring* storage_;
  base::Observable<std::vector<PinnedTab>> list_;
  bool storageClosed_ = false;
  bool savesBlocked_ = false;
  std::deque<std::vector<velmora_interface::PinnedTabRecord>> queue_;
  bool saving_ = false;
  base::Lifetime lifetime_;
};

}  // namespace velmora::sidebar
