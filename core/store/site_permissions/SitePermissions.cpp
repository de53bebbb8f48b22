// The remembered camera and microphone answers of the storage engine.
#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

namespace {

using site_permissions::SiteAnswer;
using site_permissions::SiteKind;

// These words must match the CHECK lists of the site_permissions table. Any kind but camera
// becomes "microphone", so a further kind needs a change here, in kindOf and in the table.
const char* wordOf(SiteKind kind) { return kind == SiteKind::camera ? "camera" : "microphone"; }
const char* wordOf(SiteAnswer answer) { return answer == SiteAnswer::allow ? "allow" : "deny"; }

// Any other stored word fails the read.
SiteKind kindOf(const std::string& word) {
  if (word == "camera") return SiteKind::camera;
  if (word == "microphone") return SiteKind::microphone;
  fail(StoreError::from(sql::DbError::unexpected()));
}

SiteAnswer answerOf(const std::string& word) {
  if (word == "allow") return SiteAnswer::allow;
  if (word == "deny") return SiteAnswer::deny;
  fail(StoreError::from(sql::DbError::unexpected()));
}

}  // namespace

// Stores one answer for all the given kinds in a single transaction, so camera and microphone
// asked together are remembered together. An empty list writes nothing.
StoreResult<void> Store::remember_permission(std::string_view site, const std::vector<SiteKind>& kinds,
                                             SiteAnswer answer, std::int64_t nowMs) {
  return attempt([&] {
    transact(*db_, [&] {
      for (const auto kind : kinds) {
        // A later answer replaces the earlier one and its time: allow followed by deny leaves one
        // row with deny.
        execute(*db_,
                "INSERT INTO site_permissions (site, kind, answer, answered_at) VALUES (?1, ?2, ?3, ?4) ON CONFLICT "
                "(site, kind) DO UPDATE SET answer = excluded.answer, answered_at = excluded.answered_at",
                site, wordOf(kind), wordOf(answer), nowMs);
      }
    });
  });
}

// Sorting goes by the stored word, so camera comes before microphone. A site has at most two rows,
// and none gives an empty list.
StoreResult<std::vector<site_permissions::RememberedRow>> Store::remembered_permissions(std::string_view site) {
  return attempt([&] {
    auto st = prepared(*db_, "SELECT kind, answer FROM site_permissions WHERE site = ?1 ORDER BY kind", site);
    std::vector<site_permissions::RememberedRow> rows;
    while (must(st->step())) rows.push_back({kindOf(must(st->text(0))), answerOf(must(st->text(1)))});
    return rows;
  });
}

// Rows of one site stand next to each other. A single unknown word fails the whole list instead of
// being skipped.
StoreResult<std::vector<site_permissions::SavedRow>> Store::saved_permissions() {
  return attempt([&] {
    auto st = prepared(*db_, "SELECT site, kind, answer FROM site_permissions ORDER BY site, kind");
    std::vector<site_permissions::SavedRow> rows;
    while (must(st->step())) {
      rows.push_back({must(st->text(0)), kindOf(must(st->text(1))), answerOf(must(st->text(2)))});
    }
    return rows;
  });
}

// Answers true when a row was deleted and false when nothing was remembered for that site and
// kind.
StoreResult<bool> Store::forget_permission(std::string_view site, SiteKind kind) {
  return attempt([&] {
    return execute(*db_, "DELETE FROM site_permissions WHERE site = ?1 AND kind = ?2", site, wordOf(kind)) > 0;
  });
}

}  // namespace velmora_store::store
