// The Nest and login-group operations of the storage engine.
#include <algorithm>
#include <map>

#include "core/rules/text/Text.hpp"
#include "core/store/schema/Migrations.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

namespace {

using nests::NestRow;

// The sixth column is true only when the Nest keeps a group that no other Nest uses or keeps: if A
// keeps G and B logs in with G, it is false for A. The text ends without WHERE or ORDER BY so that
// callers can append their own, and readNest relies on this column order.
const std::string kNestQuery =
    "SELECT nests.id, nests.name, nests.login_group_id, login_groups.kind = 'shared', nests.kept_login_group_id, "
    "nests.kept_login_group_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM nests AS other WHERE other.id <> nests.id "
    "AND (other.login_group_id = nests.kept_login_group_id OR other.kept_login_group_id = "
    "nests.kept_login_group_id)) FROM nests JOIN login_groups ON login_groups.id = nests.login_group_id";

NestRow readNest(const sql::Statement& st) {
  return NestRow{must(st.text(0)),    must(st.text(1)),         must(st.text(2)),
                 must(st.boolean(3)), must(st.optionalText(4)), must(st.boolean(5))};
}

std::vector<NestRow> allNests(sql::Connection& db) {
  // Creation time and then id settle equal positions, so the order is the same on each read.
  static const std::string text = kNestQuery + " ORDER BY nests.position, nests.created_at, nests.id";
  auto st = prepared(db, text);
  std::vector<NestRow> rows;
  while (must(st->step())) rows.push_back(readNest(*st));
  return rows;
}

NestRow oneNest(sql::Connection& db, std::string_view id) {
  static const std::string text = kNestQuery + " WHERE nests.id = ?1";
  auto st = prepared(db, text, id);
  if (!must(st->step())) fail(StoreError{StoreError::NoSuchNest{}});
  return readNest(*st);
}

// A missing shared group is reported as an error; it is not created here.
std::string sharedGroup(sql::Connection& db) {
  auto st = prepared(db, "SELECT id FROM login_groups WHERE kind = 'shared'");
  if (!must(st->step())) fail(StoreError::from(sql::DbError::noRows()));
  return must(st->text(0));
}

// The id is generated inside the INSERT and comes back through RETURNING. Until a Nest refers to
// the new group, removeUnusedGroups would delete it, so callers attach it first.
std::string newSeparateGroup(sql::Connection& db, std::int64_t nowMs) {
  static const std::string text = std::string("INSERT INTO login_groups (id, kind, created_at) VALUES (") +
                                  schema::kUuidExpression + ", 'separate', ?1) RETURNING id";
  auto st = prepared(db, text, nowMs);
  if (!must(st->step())) fail(StoreError::from(sql::DbError::noRows()));
  std::string id = must(st->text(0));
  // Run the statement to its end so the insert completes.
  while (must(st->step())) {
  }
  return id;
}

// The new Nest goes last, one past the highest position: 0 in an empty table, 5 after positions 0,
// 1 and 4. Lower gaps are not filled.
std::string insertNest(sql::Connection& db, std::string_view name, std::string_view groupId, std::int64_t nowMs) {
  static const std::string text =
      std::string("INSERT INTO nests (id, name, position, login_group_id, created_at) VALUES (") +
      schema::kUuidExpression + ", ?1, (SELECT coalesce(max(position), -1) + 1 FROM nests), ?2, ?3) RETURNING id";
  auto st = prepared(db, text, name, groupId, nowMs);
  if (!must(st->step())) fail(StoreError::from(sql::DbError::noRows()));
  std::string id = must(st->text(0));
  while (must(st->step())) {
  }
  return id;
}

// Deletes the separate groups that no Nest uses or keeps and returns their ids; the shared group
// is exempt even when unused. Call it after the Nest rows have changed, since it judges by what
// they refer to at that moment.
std::vector<std::string> removeUnusedGroups(sql::Connection& db) {
  auto st = prepared(db,
                     "DELETE FROM login_groups WHERE kind = 'separate' AND NOT EXISTS (SELECT 1 FROM nests WHERE "
                     "nests.login_group_id = login_groups.id OR nests.kept_login_group_id = login_groups.id) "
                     "RETURNING id");
  std::vector<std::string> ids;
  while (must(st->step())) ids.push_back(must(st->text(0)));
  // RETURNING promises no order, so sorting gives callers a predictable list.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

StoreResult<std::vector<NestRow>> Store::first_nest(std::string_view name, std::int64_t nowMs) {
  return attempt([&] {
    return transact(*db_, [&] {
      // The name matters only when there are no Nests; otherwise nothing is inserted and the
      // existing list is returned.
      if (queryInt64(*db_, "SELECT count(*) FROM nests") == 0) insertNest(*db_, name, sharedGroup(*db_), nowMs);
      return allNests(*db_);
    });
  });
}

StoreResult<std::vector<NestRow>> Store::nests() {
  return attempt([&] { return allNests(*db_); });
}

StoreResult<NestRow> Store::add_nest(std::string_view name, const nests::LoginChoice& logins, std::int64_t nowMs) {
  return attempt([&] {
    return transact(*db_, [&] {
      std::string group;
      // A given group may already belong to other Nests, which then share logins with the new one.
      // It is looked up first so that an unknown id is reported as NoSuchGroup.
      if (const auto* given = std::get_if<nests::LoginChoice::Group>(&logins.value)) {
        auto st = prepared(*db_, "SELECT 1 FROM login_groups WHERE id = ?1", given->id);
        if (!must(st->step())) fail(StoreError{StoreError::NoSuchGroup{}});
        group = given->id;
      } else if (std::holds_alternative<nests::LoginChoice::NewSeparate>(logins.value)) {
        group = newSeparateGroup(*db_, nowMs);
      } else {
        // This is also the result of a default-constructed LoginChoice, whose variant starts at
        // Shared.
        group = sharedGroup(*db_);
      }
      const std::string id = insertNest(*db_, name, group, nowMs);
      return oneNest(*db_, id);
    });
  });
}

StoreResult<void> Store::rename_nest(std::string_view id, std::string_view name) {
  return attempt([&] {
    // Zero changed rows means that no Nest has this id.
    if (execute(*db_, "UPDATE nests SET name = ?2 WHERE id = ?1", id, name) == 0) {
      fail(StoreError{StoreError::NoSuchNest{}});
    }
  });
}

StoreResult<std::vector<NestRow>> Store::import_nests(const std::vector<nests::ImportEntry>& entries,
                                                      const std::optional<std::string>& replacing, std::int64_t nowMs) {
  return attempt([&] {
    return transact(*db_, [&] {
      const std::string shared = sharedGroup(*db_);
      // Maps each nonzero profile to the group made for it in this import. Profiles 0, 2, 2, 5
      // give the shared group, a new group twice, and a second new group. The numbers mean nothing
      // beyond this call.
      std::map<std::uint32_t, std::string> profileGroups;
      std::vector<std::string> ids;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // A name of only white space fails the whole import, not just its entry.
        if (velmora_core::text::trimWhiteSpace(entry.name).empty()) fail(StoreError{StoreError::EmptyName{}});
        std::string group;
        if (entry.profile == 0) {
          group = shared;
        } else if (auto found = profileGroups.find(entry.profile); found != profileGroups.end()) {
          group = found->second;
        } else {
          group = newSeparateGroup(*db_, nowMs);
          profileGroups.emplace(entry.profile, group);
        }
        // Only the first entry takes over the replaced Nest, which keeps its id and position;
        // later entries are added at the end. With no entries, the Nest is left as it was.
        if (replacing && i == 0) {
          if (execute(*db_, "UPDATE nests SET name = ?2, login_group_id = ?3, kept_login_group_id = NULL WHERE id = ?1",
                      *replacing, entry.name, group) == 0) {
            fail(StoreError{StoreError::NoSuchNest{}});
          }
          ids.push_back(*replacing);
        } else {
          ids.push_back(insertNest(*db_, entry.name, group, nowMs));
        }
      }
      // The replaced Nest may have been the last to refer to its old login group or kept group. By
      // now each new group has its Nest, so none of them is removed.
      removeUnusedGroups(*db_);
      std::vector<NestRow> rows;
      rows.reserve(ids.size());
      // The rows come back in the order of the entries, not by position.
      for (const auto& id : ids) rows.push_back(oneNest(*db_, id));
      return rows;
    });
  });
}

StoreResult<NestRow> Store::set_nest_logins(std::string_view id, bool separate, std::int64_t nowMs) {
  return attempt([&] {
    return transact(*db_, [&] {
      // Fails for an unknown id, which is why the updates below do not check their row counts.
      const NestRow nest = oneNest(*db_, id);
      // A Nest using G that turns to shared logins keeps G aside; turning back makes G its login
      // group again and clears the kept one. A new group is made only when none was kept. If the
      // Nest is already in the wanted state, nothing is written.
      if (nest.group_is_shared && separate) {
        const std::string group = nest.kept_group_id ? *nest.kept_group_id : newSeparateGroup(*db_, nowMs);
        execute(*db_, "UPDATE nests SET login_group_id = ?2, kept_login_group_id = NULL WHERE id = ?1", id, group);
        removeUnusedGroups(*db_);
      } else if (!nest.group_is_shared && !separate) {
        // Storing the current group as the kept one is what saves it from removeUnusedGroups just
        // below.
        execute(*db_, "UPDATE nests SET login_group_id = ?2, kept_login_group_id = ?3 WHERE id = ?1", id,
                sharedGroup(*db_), nest.group_id);
        removeUnusedGroups(*db_);
      }
      return oneNest(*db_, id);
    });
  });
}

StoreResult<std::vector<std::string>> Store::forget_kept_logins(std::string_view id) {
  return attempt([&] {
    return transact(*db_, [&] {
      if (execute(*db_, "UPDATE nests SET kept_login_group_id = NULL WHERE id = ?1", id) == 0) {
        fail(StoreError{StoreError::NoSuchNest{}});
      }
      // The list is empty when the Nest kept no group or when another Nest still uses or keeps it.
      return removeUnusedGroups(*db_);
    });
  });
}

StoreResult<std::vector<std::string>> Store::login_group_ids() {
  return attempt([&] {
    // The shared group is listed too; the id settles equal creation times.
    auto st = prepared(*db_, "SELECT id FROM login_groups ORDER BY created_at, id");
    std::vector<std::string> ids;
    while (must(st->step())) ids.push_back(must(st->text(0)));
    return ids;
  });
}

StoreResult<std::vector<std::string>> Store::delete_nest(std::string_view id) {
  return attempt([&] {
    return transact(*db_, [&] {
      {
        // The inner block ends this statement before the delete runs. Checking the id before the
        // count means an unknown id gives NoSuchNest even when only one Nest is left.
        auto st = prepared(*db_, "SELECT 1 FROM nests WHERE id = ?1", id);
        if (!must(st->step())) fail(StoreError{StoreError::NoSuchNest{}});
      }
      // At least one Nest must remain, so two is the smallest count that allows a delete.
      if (queryInt64(*db_, "SELECT count(*) FROM nests") < 2) fail(StoreError{StoreError::LastNest{}});
      execute(*db_, "DELETE FROM nests WHERE id = ?1", id);
      // Groups that another Nest uses or keeps stay and are not in the returned list.
      return removeUnusedGroups(*db_);
    });
  });
}

}  // namespace velmora_store::store
