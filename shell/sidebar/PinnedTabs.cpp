/*
 * Keeps the shared list of pinned tabs and carries its changes to the windows and the store. A
 * user's change edits a copy of the list, sets it, has the acting model follow, tells the other
 * windows and then saves. `save` queues a snapshot, and a single running `writeQueued` empties the
 * queue. Answers meet in `saveAnswered`, which clears `unsaved_` or passes the refusal to
 * `saveFailed`; the flag decides whether the list is written again later. `storageClosed_`,
 * `savesBlocked_` and `quitting_` each stop saving.
 */
#include "shell/sidebar/PinnedTabs.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/browser/SessionKey.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::sidebar {
namespace {

constexpr const char* kClosedMessage = "storage is closed: pinned tabs last until Velmora quits";

// A bare cast would wrap: -1 would become 4294967295 where this gives 0.
std::uint32_t clampedU32(std::int64_t value) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

PinnedTabs::PinnedTabs(PinnedTabStoring* storage, WriteTrouble& trouble) : storage_(storage), trouble_(trouble) {
  trouble_.whenWritesWork(lifetime_.token(), [this] {
    // A chain already at work will bring an answer of its own, so no further copy is queued then.
    if (unsaved_ && !saving_) save();
  });
}

void PinnedTabs::removeKey(const std::string& key) {
  std::vector<PinnedTab> list = list_.peek();
  std::erase_if(list, [&](const PinnedTab& tab) { return tab.key == key; });
  setList(std::move(list));
}

void PinnedTabs::tellOtherWindows(const PinnedModel& model) {
  for (PinnedWindow* window : windows()) {
    // Models are compared by address. The acting one has already made the change itself and isn't
    // synced a second time.
    if (&window->pinnedModel() != &model) window->syncPinned(list_.peek());
  }
}

base::Task<void> PinnedTabs::load() {
  if (storage_ == nullptr) co_return;
  const auto started = std::chrono::steady_clock::now();
  std::optional<PinnedTabsLoad> answer = co_await storage_->pinnedTabs();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  // No answer means the store is closed: the list stays as it was, and `save` does nothing from
  // here on.
  if (!answer) {
    storageClosed_ = true;
    log::tabs.notice("{}", kClosedMessage);
    co_return;
  }
  // A list that could not be read from an open store is not known to be empty: writing the list of
  // this run over it would delete every stored pinned tab, so this run saves none.
  if (answer->failed) savesBlocked_ = true;
  std::vector<PinnedTab> list;
  for (const auto& record : answer->tabs) {
    if (!browser::Url::parse(record.url)) continue;
    list.push_back(PinnedTab{record.key, record.url, record.title});
  }
  setList(std::move(list));
  log::tabs.info("loaded {} pinned tabs in {} ms", list_.peek().size(), static_cast<long long>(elapsed));
}

void PinnedTabs::add(const std::vector<std::pair<browser::Url, std::string>>& pages) {
  if (pages.empty()) return;
  std::vector<PinnedTab> list = list_.peek();
  for (const auto& [url, title] : pages) list.push_back(PinnedTab{browser::newSessionKey(), url.text(), title});
  setList(std::move(list));
  // No window's model made this change, so here all of them are told.
  for (PinnedWindow* window : windows()) window->syncPinned(list_.peek());
  save();
  log::tabs.info("Added {} pinned tabs, resting", pages.size());
}

base::Task<bool> PinnedTabs::pin(browser::TabId tab, PinnedModel& model, std::optional<std::int64_t> index) {
  if (!model.canPin(tab) || !model.hasTab(tab)) co_return false;
  const std::optional<browser::Url> url = model.pageURL(tab);
  if (!url) co_return false;
  const PinnedTab entry{browser::newSessionKey(), url->text(), model.pageTitle(tab)};
  std::vector<PinnedTab> list = list_.peek();
  const auto count = static_cast<std::int64_t>(list.size());
  // With three entries, index 9 becomes 3, -1 becomes 0 and no index gives 3, so the insertion
  // below stays within the list.
  const auto place = static_cast<std::size_t>(index ? std::clamp<std::int64_t>(*index, 0, count) : count);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), entry);
  setList(std::move(list));
  const std::optional<bool> remake = model.pinTab(tab, entry.key, place);
  if (!remake) {
    // The model refused, so the entry comes out again. The other windows haven't been told and
    // nothing is saved yet, which leaves only the list to undo.
    removeKey(entry.key);
    co_return false;
  }
  tellOtherWindows(model);
  // The save comes before the wait below, so the changed list is queued however long resting the
  // page takes.
  save();
  bool reloaded = false;
  if (*remake) reloaded = co_await model.restTabInPlace(tab);
  log::tabs.info("Pinned a tab, {}", reloaded ? "reloaded" : "without a reload");
  co_return true;
}

base::Task<bool> PinnedTabs::unpin(browser::TabId tab, PinnedModel& model, std::optional<browser::DropPlace> place) {
  if (!model.isPinnedCopy(tab) || !model.hasTab(tab)) co_return false;
  // Read while the tab is still a pinned copy; the key is what finds its entry in the list.
  const std::optional<std::string> key = model.pinnedKey(tab);
  if (!key) co_return false;
  removeKey(*key);
  const std::optional<bool> remake = model.unpinTab(tab, place);
  tellOtherWindows(model);
  save();
  bool reloaded = false;
  if (remake && *remake) reloaded = co_await model.restTabInPlace(tab);
  log::tabs.info("Unpinned a tab, {}", reloaded ? "reloaded" : "without a reload");
  co_return true;
}

void PinnedTabs::close(const std::string& key, PinnedModel& model) {
  const auto& list = list_.peek();
  // An unknown key ends here, before any window is synced or a save is queued.
  if (std::none_of(list.begin(), list.end(), [&](const PinnedTab& tab) { return tab.key == key; })) return;
  removeKey(key);
  model.syncPinnedCopies(list_.peek());
  tellOtherWindows(model);
  save();
  log::tabs.info("Closed a pinned tab, which unpins it");
}

bool PinnedTabs::move(browser::TabId tab, PinnedModel& model, std::int64_t index) {
  if (!model.isPinnedCopy(tab) || !model.hasTab(tab)) return false;
  const std::optional<std::string> key = model.pinnedKey(tab);
  if (!key) return false;
  std::vector<PinnedTab> list = list_.peek();
  const auto found = std::find_if(list.begin(), list.end(), [&](const PinnedTab& entry) { return entry.key == *key; });
  if (found == list.end()) return false;
  const auto old = static_cast<std::int64_t>(found - list.begin());
  const PinnedTab entry = *found;
  list.erase(found);
  // The entry is already out, so this is its final position: in A B C D, moving B to 3 gives A C D
  // B, and index 1 puts it back where it was, which counts as no move.
  const std::int64_t target = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(list.size()));
  if (target == old) return false;
  list.insert(list.begin() + target, entry);
  setList(std::move(list));
  model.syncPinnedCopies(list_.peek());
  tellOtherWindows(model);
  save();
  log::tabs.info("Reordered the pinned tabs");
  return true;
}

browser::TabRef PinnedTabs::reopen(const sessions::ClosedTab& closed, PinnedModel& model) {
  const auto count = list_.peek().size();
  const std::int64_t wanted = closed.pinnedIndex.value_or(static_cast<std::int64_t>(count));
  const auto answer =
      core::reopenPlace({}, std::nullopt, 0, 0, clampedU32(wanted), clampedU32(static_cast<std::int64_t>(count)));
  // The end of the list is the fallback when the answer is no pinned place, and an index past the
  // end is cut to it.
  std::size_t place = count;
  if (const auto* pinned = std::get_if<velmora_interface::ReopenPlace::Pinned>(&answer.value)) {
    place = std::min<std::size_t>(count, pinned->index);
  }
  // Checked before the list changes, so a bad address leaves no entry without a copy.
  if (!browser::Url::parse(closed.url)) return nullptr;
  const PinnedTab entry{browser::newSessionKey(), closed.url, closed.title.value_or("")};
  std::vector<PinnedTab> list = list_.peek();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), entry);
  setList(std::move(list));
  // The entry must be in the list by now, because the model is given both its key and the whole
  // list.
  browser::TabRef copy = model.reopenPinnedCopy(closed, entry.key, list_.peek());
  tellOtherWindows(model);
  save();
  log::tabs.info("Reopened a pinned tab");
  return copy;
}

std::vector<velmora_interface::PinnedTabRecord> PinnedTabs::records() const {
  std::vector<velmora_interface::PinnedTabRecord> records;
  records.reserve(list_.peek().size());
  for (const PinnedTab& tab : list_.peek()) records.push_back({tab.key, tab.url, tab.title});
  return records;
}

void PinnedTabs::save() {
  if (storage_ == nullptr || storageClosed_ || savesBlocked_ || quitting_) return;
  queue_.push_back(records());
  if (!saving_) {
    // Set before the task is spawned: should the task run to its end at once, its own reset of the
    // flag must come last.
    saving_ = true;
    base::spawn(writeQueued(), lifetime_);
  }
}

// The saves form a chain: each write starts after the previous one finished, so storage receives
// the lists in the order of the changes. None is dropped or merged.
base::Task<void> PinnedTabs::writeQueued() {
  // The flags are tested again after each answer, so a store that closed or a quit that began
  // during a write ends the chain, and the lists still waiting are dropped.
  while (!queue_.empty() && !storageClosed_ && !quitting_) {
    std::vector<velmora_interface::PinnedTabRecord> records = std::move(queue_.front());
    queue_.pop_front();
    saveAnswered(co_await storage_->savePinnedTabs(std::move(records)));
  }
  queue_.clear();
  // Nothing is awaited between the loop's last test and this reset, so no save can slip in and be
  // left without a chain.
  saving_ = false;
}

void PinnedTabs::saveBeforeQuitting() {
  // A quit can be cancelled and asked for again, so each attempt gets a completion of its own.
  quitWrite_ = base::Completion();
  if (storage_ == nullptr || storageClosed_ || savesBlocked_ || quitting_) {
    quitWrite_.finish();
    return;
  }
  // Must be read before the queue is cleared, since waiting lists count as owed.
  const bool owed = owesSave();
  quitting_ = true;
  // The lists still waiting are older than the one written now; a write already with the store
  // is queued there before this one.
  queue_.clear();
  if (!owed) {
    quitWrite_.finish();
    return;
  }
  log::tabs.info("the pinned tabs are written again before quitting");
  // Spawned now, the write reaches the store's queue before whatever the quit asks for next.
  base::spawn(writeBeforeQuitting(records()), lifetime_);
}

base::Task<void> PinnedTabs::writeBeforeQuitting(std::vector<velmora_interface::PinnedTabRecord> records) {
  auto saving = storage_->savePinnedTabs(std::move(records));
  saveAnswered(co_await std::move(saving));
  // Finished only after the answer is recorded, so whoever waits for it finds `owesSave` up to
  // date.
  quitWrite_.finish();
}

void PinnedTabs::saveAnswered(const StorageAnswer<void>& answer) {
  if (!answer) {
    saveFailed(answer.error());
    return;
  }
  // Each save is the whole list: one taken leaves nothing owed from a refused one before it.
  unsaved_ = false;
  // The flag is cleared first, so the callback from the constructor finds nothing owed if it runs
  // during this call.
  trouble_.succeeded();
}

void PinnedTabs::quitCancelled() {
  // Without a quit under way there is nothing to take back.
  if (!std::exchange(quitting_, false)) return;
  // Once the store takes a write again the list goes with the others (`whenWritesWork`).
  if (unsaved_ && !trouble_.isFailing()) save();
}

void PinnedTabs::saveFailed(const StorageFailure& failure) {
  if (failure.isClosed()) {
    // Several writes can meet the closed store; the notice is logged once. A closed store is not
    // reported to `trouble_`, as no later write is tried.
    if (storageClosed_) return;
    storageClosed_ = true;
    log::tabs.notice("{}", kClosedMessage);
    return;
  }
  unsaved_ = true;
  log::tabs.error("the pinned tabs weren't saved: {}", failure.text());
  trouble_.failed(failure);
}

}  // namespace velmora::sidebar
