/*
 * Drives the saved-permissions list through its states: hidden, loading, then rows or closed. A
 * change or removal goes to the store, is applied to the shown rows at once and is then confirmed
 * by a fresh read. One serial number, raised by each load and by hiding, decides which read may
 * still publish its result.
 */
#include "shell/privacy/SavedPermissions.hpp"

#include <algorithm>
#include <utility>

#include "shell/base/Log.hpp"

namespace velmora::privacy {

namespace vi = velmora_interface;

namespace {

// Site and kind together identify an answer. The answer itself is left out, so a row is still
// found when its value differs from the entry's.
bool sameAnswer(const SavedPermissionEntry& row, const SavedPermissionEntry& entry) {
  return row.site == entry.site && row.kind == entry.kind;
}

}  // namespace

SavedPermissions::SavedPermissions(SavedPermissionStoring& store, Now now) : store_(store), now_(std::move(now)) {}

void SavedPermissions::show() {
  // Without this check a second call would replace rows on screen with the loading state and start
  // another read.
  if (state_.peek().kind != SavedPermissionsState::Kind::hidden) return;
  state_.set(SavedPermissionsState::loading());
  base::spawn(load(), lifetime_);
}

base::Task<void> SavedPermissions::load() {
  const std::int64_t serial = ++serial_;
  auto read = co_await store_.savedPermissions();
  // The state alone isn't enough. With a first read at serial 1, hiding makes it 2 and showing
  // again makes it 3: the state is loading once more, but the first read is dropped because 1 is
  // not 3.
  if (serial != serial_ || state_.peek().kind == SavedPermissionsState::Kind::hidden) co_return;
  if (!read) {
    // A store that did not open this launch is expected and already logged once at launch.
    if (!read.error().isClosed())
      log::permissions.error("saved permissions: the list didn't load: {}", read.error().text());
    state_.set(SavedPermissionsState::closed());
    co_return;
  }
  state_.set(SavedPermissionsState::listing(savedPermissionEntries(*read)));
}

base::Task<void> SavedPermissions::change(vi::PermissionAnswer answer, SavedPermissionEntry entry) {
  if (answer == entry.answer) co_return;
  store_.rememberPermission(entry.site, std::vector<vi::PermissionKind>(1, entry.kind), answer, now_());
  if (state_.peek().kind == SavedPermissionsState::Kind::rows) {
    auto rows = state_.peek().rows;
    for (auto& row : rows) {
      if (sameAnswer(row, entry)) row.answer = answer;
    }
    state_.set(SavedPermissionsState::listing(std::move(rows)));
  }
  log::permissions.notice("saved permissions: changed an answer");
  co_await load();
}

base::Task<StorageAnswer<void>> SavedPermissions::forget(SavedPermissionEntry entry) {
  auto forgetting = store_.forgetPermission(entry.site, entry.kind);
  if (state_.peek().kind == SavedPermissionsState::Kind::rows) {
    auto rows = state_.peek().rows;
    std::erase_if(rows, [&entry](const SavedPermissionEntry& row) { return sameAnswer(row, entry); });
    state_.set(SavedPermissionsState::listing(std::move(rows)));
  }
  log::permissions.notice("saved permissions: forgot an answer");
  const StorageAnswer<void> forgotten = co_await std::move(forgetting);
  co_await load();
  co_return forgotten;
}

void SavedPermissions::hide() {
  ++serial_;
  state_.set(SavedPermissionsState::hidden());
}

void SavedPermissions::refresh() { base::spawn(refreshWhenShown(), lifetime_); }

base::Task<void> SavedPermissions::refreshWhenShown() {
  if (state_.peek().kind == SavedPermissionsState::Kind::hidden) co_return;
  co_await load();
}

}  // namespace velmora::privacy
