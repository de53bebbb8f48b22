#include "core/store/rebuild/LoginGroupMending.hpp"

#include <map>
#include <vector>

#include "core/store/store/Attempt.hpp"

namespace velmora_store::rebuild {

using store::execute;
using store::must;
using store::prepared;

std::string sharedGroupIn(sql::Connection& db) {
  auto st = prepared(db, "SELECT id FROM main.login_groups WHERE kind = 'shared'");
  if (!must(st->step())) store::fail(store::StoreError::from(sql::DbError::noRows()));
  return must(st->text(0));
}

std::optional<std::string> sharedGroupOf(sql::Connection& damaged) {
  // Each index holds what is asked of it (the shared row's row id, and each group's id beside its
  // row id), so neither query reads the table's own pages.
  auto st = damaged.prepare(
      "SELECT id FROM main.login_groups INDEXED BY sqlite_autoindex_login_groups_1 WHERE rowid = (SELECT rowid FROM "
      "main.login_groups INDEXED BY login_groups_one_shared WHERE kind = 'shared')");
  if (!st) return std::nullopt;
  auto row = (*st)->step();
  if (!row || !*row) return std::nullopt;
  auto id = (*st)->text(0);
  if (!id) return std::nullopt;
  return *id;
}

namespace {

// A lost group that Nests of the rebuilt database use: how many, and whether one of them keeps a
// group (which only a Nest on the shared group does).
struct UsedGroup {
  int nests = 0;
  bool userKeeps = false;
};

// Which of the lost groups was the shared one, when the damaged file's shared group was lost with
// them. Every store has one shared group, and the clues are weighed from the surest:
// - the damaged file's indexes name it (they lie on pages of their own and outlive the rows' page);
// - only a Nest on the shared group keeps another group, so a lost group whose Nest keeps one was
//   the shared one;
// - a group that a Nest keeps, or that has a folder of website data of its own, was separate (the
//   shared group's data lies in the folder "shared"); so was every lost group but the shared one.
// What is left is a lost group none of these decide, whose Nests never had a page with website
// data of their own. When only one is left it was the shared group: the other reading, a separate
// group whose Nests never opened a page while no Nest was on the shared group, is the rare one, and
// even then no Nest's own data is given to another. When several are left, the one most Nests use
// was the shared one when no other is used by as many (several Nests on one separate group come only
// from an import); otherwise nothing tells, and none is taken for shared: each keeps a separate group
// under its id, as it may have been, and the answer says the logins are not certainly back.
struct SharedChoice {
  std::optional<std::string> id;
  bool certain = true;
};

SharedChoice chooseShared(const std::map<std::string, UsedGroup>& used, const std::set<std::string>& kept,
                          const GroupClues& clues) {
  if (clues.damagedShared) {
    // A shared group that no Nest used needs no mending.
    if (used.contains(*clues.damagedShared)) return {clues.damagedShared, true};
    return {std::nullopt, true};
  }
  std::vector<std::string> proven;
  std::map<std::string, int> open;
  for (const auto& [id, group] : used) {
    if (kept.contains(id) || clues.separateStores.contains(id)) continue;
    if (group.userKeeps) proven.push_back(id);
    open[id] = group.nests;
  }
  if (proven.size() == 1) return {proven.front(), true};
  if (!proven.empty()) return {std::nullopt, false};
  if (open.empty()) return {std::nullopt, true};
  if (open.size() == 1) return {open.begin()->first, true};
  std::optional<std::string> most;
  int mostNests = 0;
  bool tied = false;
  for (const auto& [id, nests] : open) {
    if (nests > mostNests) {
      most = id;
      mostNests = nests;
      tied = false;
    } else if (nests == mostNests) {
      tied = true;
    }
  }
  if (tied || mostNests < 2) return {std::nullopt, false};
  return {most, true};
}

}  // namespace

bool mendLoginGroups(sql::Connection& db, const GroupClues& clues, std::int64_t nowMs) {
  std::map<std::string, UsedGroup> used;
  {
    auto st = prepared(db,
                       "SELECT login_group_id, count(*), max(kept_login_group_id IS NOT NULL) FROM main.nests WHERE "
                       "login_group_id NOT IN (SELECT id FROM main.login_groups) GROUP BY login_group_id");
    while (must(st->step())) used[must(st->text(0))] = {static_cast<int>(must(st->int64(1))), must(st->boolean(2))};
  }
  std::set<std::string> kept;
  {
    auto st = prepared(db,
                       "SELECT DISTINCT kept_login_group_id FROM main.nests WHERE kept_login_group_id IS NOT NULL AND "
                       "kept_login_group_id NOT IN (SELECT id FROM main.login_groups)");
    while (must(st->step())) kept.insert(must(st->text(0)));
  }
  if (used.empty() && kept.empty()) return true;

  // When the damaged file's shared row was read, it took the place of the new file's own, and every
  // lost group was a separate one.
  SharedChoice shared;
  if (sharedGroupIn(db) == clues.freshShared) shared = chooseShared(used, kept, clues);
  if (shared.id) {
    // The shared group takes the lost id, so that the Nests on it are on the shared group again.
    execute(db, "UPDATE main.login_groups SET id = ?1 WHERE kind = 'shared'", *shared.id);
  }
  for (const auto& [id, group] : used) {
    if (id == shared.id) continue;
    execute(db, "INSERT OR IGNORE INTO main.login_groups (id, kind, created_at) VALUES (?1, 'separate', ?2)", id,
            nowMs);
  }
  // A kept group is always a separate one; keeping it keeps the logins a Nest goes back to.
  for (const std::string& id : kept) {
    execute(db, "INSERT OR IGNORE INTO main.login_groups (id, kind, created_at) VALUES (?1, 'separate', ?2)", id,
            nowMs);
  }
  return shared.certain;
}

}  // namespace velmora_store::rebuild
