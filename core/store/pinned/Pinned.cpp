// The pinned-tab list of the storage engine.
#include <set>

#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

StoreResult<std::vector<pinned::PinnedRow>> Store::pinned_tabs() {
  return attempt([&] {
    auto st = prepared(*db_, "SELECT key, url, title FROM pinned_tabs ORDER BY position, key");
    std::vector<pinned::PinnedRow> rows;
    while (must(st->step())) rows.push_back(pinned::PinnedRow{must(st->text(0)), must(st->text(1)), must(st->text(2))});
    return rows;
  });
}

// Makes the table match the list, with each index as the position. If A, B and C are stored and C,
// A is saved, C gets 0, A gets 1, and B is deleted. An empty list deletes every row.
StoreResult<void> Store::save_pinned_tabs(const std::vector<pinned::PinnedRow>& list) {
  return attempt([&] {
    transact(*db_, [&] {
      std::set<std::string> oldKeys;
      {
        // The keys are read in full, and the statement ended, before the table is written.
        auto st = prepared(*db_, "SELECT key FROM pinned_tabs");
        while (must(st->step())) oldKeys.insert(must(st->text(0)));
      }
      // Rows are updated in place by key: deleting one would delete every window's saved copy.
      for (std::size_t n = 0; n < list.size(); ++n) {
        execute(*db_,
                "INSERT INTO pinned_tabs (key, position, url, title) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (key) DO "
                "UPDATE SET position = excluded.position, url = excluded.url, title = excluded.title",
                list[n].key, static_cast<std::int64_t>(n), list[n].url, list[n].title);
        // A key listed twice is harmless here; its later entry overwrites the row and position.
        oldKeys.erase(list[n].key);
      }
      // What remains are the stored keys that the new list no longer has.
      for (const auto& key : oldKeys) execute(*db_, "DELETE FROM pinned_tabs WHERE key = ?1", key);
    });
  });
}

}  // namespace velmora_store::store
