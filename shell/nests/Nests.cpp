/*
 * Keeps the list of Nests in step with the store and passes changes on to the windows and the
 * login stores. An editing operation checks that editing is allowed, waits for the store's answer
 * and only then publishes an edited copy of the list, so a refused step never shows in it. Other
 * operations can run during a wait, so the list is read afresh afterwards. `load` has to come
 * first, because it fills the list and decides whether editing is allowed. Windows hear of a
 * change before login stores are dropped, so pages have left a store by then.
 */
#include "shell/nests/Nests.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::nests {

namespace {

// A new random version-4 identifier in the store's upper-case spelling.
std::string randomNestId() {
  // GLib hands over ownership of this string, so it is copied and then released with g_free.
  gchar* text = g_uuid_string_random();
  std::string id(text);
  g_free(text);
  // toupper is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return id;
}

const char* loginsWord(NestLoginsChoice logins) { return logins == NestLoginsChoice::separate ? "separate" : "shared"; }

long long wholeMilliseconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

}  // namespace

Nests::Nests(NestStorage& storage, WriteTrouble& trouble, LoginStores& stores, settings::Settings& settings,
             std::function<StorageDate()> now)
    : storage_(storage), trouble_(trouble), stores_(stores), settings_(settings), now_(std::move(now)) {}

// The pointer leads into the list and may dangle once the list is set again, so callers copy what
// they need before their first wait.
const Nest* Nests::find(const std::string& id) const {
  const auto& nests = list_.peek();
  auto it = std::find_if(nests.begin(), nests.end(), [&](const Nest& n) { return n.id == id; });
  return it == nests.end() ? nullptr : &*it;
}

// Looks the Nest up again by id, because it may have gone while the caller waited for the store.
// `edit` runs before this returns, so lambdas that capture the caller's locals by reference are
// fine.
void Nests::change(const std::string& id, const std::function<void(Nest&)>& edit) {
  std::vector<Nest> nests = list_.peek();
  auto it = std::find_if(nests.begin(), nests.end(), [&](const Nest& n) { return n.id == id; });
  if (it == nests.end()) return;
  edit(*it);
  list_.set(std::move(nests));
}

base::Task<void> Nests::load() {
  const auto started = std::chrono::steady_clock::now();
  std::optional<NestsLoad> loaded = co_await storage_.firstNest("Personal", now_());
  const long long ms = wholeMilliseconds(std::chrono::steady_clock::now() - started);
  // An answer without any Nests takes the same way as no answer, which keeps the list from being
  // empty after loading.
  if (loaded && !loaded->nests.empty()) {
    // The count is taken before the vector is moved into the list.
    const std::size_t count = loaded->nests.size();
    list_.set(std::move(loaded->nests));
    isEditable_.set(true);
    if (!loaded->inMemory) {
      remembersShownNest_ = true;
      log::nests.info("loaded {} Nests in {} ms", count, ms);
      sweepStarted_ = true;
      base::spawn(sweepLoginStores(), lifetime_);
    } else {
      log::nests.info("loaded {} Nests from memory in {} ms; no sweep", count, ms);
    }
    co_return;
  }
  // This Nest gets a fresh id on each run and the list stays uneditable, so no operation tries to
  // change a Nest the store doesn't know.
  Nest only;
  only.id = randomNestId();
  only.name = "Personal";
  list_.set(std::vector<Nest>{only});
  isEditable_.set(false);
  log::nests.notice("storage is closed: one Nest, on Shared, in memory; no sweep");
}

std::vector<std::string> Nests::ids() const {
  std::vector<std::string> out;
  for (const Nest& n : list_.get()) out.push_back(n.id);
  return out;
}

std::string Nests::nestToShow() const {
  // The remembered id may name a Nest deleted since, so it counts only while the list still holds
  // it. Before loading, the answer is an empty string.
  if (const std::optional<std::string>& last = settings_.lastNest.peek(); last && nest(*last)) return *last;
  const auto& nests = list_.get();
  return nests.empty() ? std::string() : nests.front().id;
}

// Hands out a copy, which unlike the pointer from `find` stays valid when the list changes.
std::optional<Nest> Nests::nest(const std::string& id) const {
  for (const Nest& n : list_.get())
    if (n.id == id) return n;
  return std::nullopt;
}

std::vector<std::string> Nests::otherNames(const std::optional<std::string>& id) const {
  std::vector<std::string> names;
  for (const Nest& n : list_.get())
    if (!id || n.id != *id) names.push_back(n.name);
  return names;
}

void Nests::rememberShownNest(const std::string& id) {
  // Without this check, a run on an in-memory store would overwrite the remembered Nest with an id
  // that means nothing to the store in the file.
  if (!remembersShownNest_) return;
  settings_.lastNest.set(id);
}

base::Task<void> Nests::reloadWindows(std::string id) {
  // The list is asked again after each wait: a window that closed meanwhile is not reached.
  std::set<NestWindow*> told;
  for (;;) {
    NestWindow* next = nullptr;
    for (NestWindow* window : windows())
      if (!told.contains(window)) {
        next = window;
        break;
      }
    if (next == nullptr) co_return;
    // Marked before the wait, so the next search moves on; the loop ends when each window then
    // open has been told.
    told.insert(next);
    co_await next->reloadNestTabs(id);
  }
}

// Renames first and switches the logins second, each as its own store call. If the second is
// refused the answer is false, but the new name stays, in the store and in the list.
base::Task<bool> Nests::save(std::string id, std::string name, NestLoginsChoice logins) {
  if (!isEditable_.peek()) co_return false;
  const Nest* found = find(id);
  if (found == nullptr) co_return false;
  const Nest before = *found;
  if (name != before.name) {
    StorageAnswer<void> renamed = co_await storage_.renameNest(id, name);
    if (!renamed) {
      log::nests.error("a Nest wasn't saved: {}", renamed.error().text());
      refused(renamed.error());
      co_return false;
    }
    took();
    change(id, [&](Nest& n) { n.name = name; });
    log::nests.info("renamed a Nest");
  }
  const bool wantsSeparate = logins == NestLoginsChoice::separate;
  // Equal values mean a switch is due: separate is wanted while the Nest is shared (true, true),
  // or shared is wanted while it is separate (false, false).
  if (wantsSeparate == before.group.isShared()) {
    StorageAnswer<Nest> switched = co_await storage_.setNestLogins(id, logins, now_());
    if (!switched) {
      log::nests.error("a Nest wasn't saved: {}", switched.error().text());
      refused(switched.error());
      co_return false;
    }
    took();
    const Nest answered = *switched;
    // Only the login fields are taken from the answer, so a name changed by another operation
    // during the wait isn't overwritten.
    change(id, [&](Nest& n) {
      n.group = answered.group;
      n.keepsData = answered.keepsData;
      n.keptGroup = answered.keptGroup;
    });
    log::nests.info("a Nest's logins changed to {}", loginsWord(logins));
    co_await reloadWindows(id);
    if (!before.group.isShared()) {
      // Checked after the windows have reloaded, against the list as it is now: another Nest may
      // use the old group, and its cached session must then stay.
      const bool stillUsed = std::ranges::any_of(list_.peek(), [&](const Nest& n) { return n.group == before.group; });
      if (!stillUsed) stores_.forgetCachedStore(*before.group.separateId());
    }
  }
  co_return true;
}

base::Task<StorageAnswer<Nest>> Nests::add(std::string name, NestLoginsChoice logins) {
  if (!isEditable_.peek()) co_return std::unexpected(StorageFailure::closed());
  StorageAnswer<Nest> added = co_await storage_.addNest(name, logins, now_());
  if (!added) {
    // The panel that asked says why; the list stays as the store has it.
    log::nests.error("a Nest wasn't added: {}", added.error().text());
    co_return added;
  }
  took();
  // The copy is made after the store's answer, so changes from other operations during the wait
  // are kept.
  std::vector<Nest> nests = list_.peek();
  nests.push_back(*added);
  list_.set(std::move(nests));
  log::nests.info("added a Nest, {}", loginsWord(logins));
  co_return *added;
}

base::Task<void> Nests::remove(std::string id) {
  if (!isEditable_.peek() || list_.peek().size() < 2) co_return;
  const Nest* found = find(id);
  if (found == nullptr) co_return;
  const Nest deleted = *found;
  StorageAnswer<std::vector<Uuid>> groups = co_await storage_.deleteNest(id);
  if (!groups) {
    log::nests.error("a Nest wasn't deleted: {}", groups.error().text());
    refused(groups.error());
    co_return;
  }
  took();
  // The order is read before the erase, because `nestAfterDelete` is given the deleted Nest's
  // place among the others.
  const std::vector<std::string> idsBefore = ids();
  std::vector<Nest> nests = list_.peek();
  std::erase_if(nests, [&](const Nest& n) { return n.id == id; });
  list_.set(std::move(nests));
  for (NestWindow* window : windows()) {
    const std::string current = window->model().nestID();
    std::optional<std::string> next = core::nestAfterDelete(idsBefore, current, id);
    if (!next) next = list_.peek().empty() ? std::string() : list_.peek().front().id;
    window->nestDeleted(id, *next);
  }
  log::nests.info("deleted a Nest, {}: {} login groups", deleted.group.isShared() ? "shared" : "separate",
                  groups->size());
  // The stores go last, once the windows have been told to drop the deleted Nest's tabs.
  co_await stores_.remove(*groups);
}

base::Task<bool> Nests::deleteKeptLogins(std::string id) {
  if (!isEditable_.peek()) co_return false;
  const Nest* found = find(id);
  if (found == nullptr || !found->keepsData) co_return false;
  StorageAnswer<std::vector<Uuid>> groups = co_await storage_.forgetKeptLogins(id);
  if (!groups) {
    log::nests.error("a Nest's kept logins weren't deleted: {}", groups.error().text());
    refused(groups.error());
    co_return false;
  }
  took();
  change(id, [](Nest& n) {
    n.keepsData = false;
    n.keptGroup.reset();
  });
  log::nests.info("a Nest's kept logins were deleted: {} login groups", groups->size());
  co_await stores_.remove(*groups);
  co_return true;
}

base::Task<std::optional<std::vector<Nest>>> Nests::importNests(
    std::vector<velmora_interface::ImportNestRecord> records, std::optional<std::string> replacing) {
  if (!isEditable_.peek() || records.empty()) co_return std::nullopt;
  std::optional<Nest> replaced;
  // If `replacing` names a Nest that has gone, nothing is replaced and the import simply adds its
  // Nests.
  if (replacing) replaced = nest(*replacing);
  std::optional<std::string> replacedId;
  if (replaced) replacedId = replaced->id;
  StorageAnswer<std::vector<Nest>> made = co_await storage_.importNests(records, replacedId, now_());
  if (!made) {
    // The import says so in its own words.
    log::nests.error("the import's Nests weren't made: {}", made.error().text());
    co_return std::nullopt;
  }
  took();
  std::vector<Nest> nests = list_.peek();
  // Nests are merged by id: with A and B in the list and a new A and C from the store, the result
  // is the new A, B, C.
  for (const Nest& n : *made) {
    auto it = std::find_if(nests.begin(), nests.end(), [&](const Nest& old) { return old.id == n.id; });
    if (it != nests.end())
      *it = n;
    else
      nests.push_back(n);
  }
  list_.set(std::move(nests));
  const auto separate = std::ranges::count_if(*made, [](const Nest& n) { return !n.group.isShared(); });
  log::nests.info("imported {} Nests, {} separate, {}", made->size(), separate,
                  replaced ? "the first replacing one" : "added");
  // Open pages need rebuilding only when the replaced Nest's login group differs from the one it
  // had before.
  if (replaced && !made->empty() && made->front().group != replaced->group) co_await reloadWindows(replaced->id);
  co_return *made;
}

base::Task<void> Nests::sweepLoginStores() {
  // The stores are listed before the groups are read: a group made in between already has its
  // row in the store when the groups are read, so its new store is never taken for a leftover.
  std::vector<Uuid> identifiers = co_await stores_.storeIdentifiers();
  StorageAnswer<std::vector<Uuid>> groups = co_await storage_.loginGroupIds();
  // Stopping here matters: an empty keep set would make the sweep treat every login store as a
  // leftover and delete it.
  if (!groups) {
    log::nests.error("sweep: the login groups didn't load: {}", groups.error().text());
    co_return;
  }
  std::set<Uuid> keep(groups->begin(), groups->end());
  co_await stores_.sweep(std::move(identifiers), std::move(keep));
}

}  // namespace velmora::nests
