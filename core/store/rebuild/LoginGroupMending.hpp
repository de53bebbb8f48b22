#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/store/sql/Connection.hpp"

namespace velmora_store::rebuild {

// What a rebuild knows of the login groups beside the rows it could read.
struct GroupClues {
  // The shared group the new database made for itself; it is still there after the copy when the
  // damaged file's own shared group could not be read.
  std::string freshShared;
  // The damaged file's shared group, as its indexes name it.
  std::optional<std::string> damagedShared;
  // The separate groups whose website data lies in a folder of its own beside the database.
  std::set<std::string> separateStores;
};

// The id of the shared group in `db`.
std::string sharedGroupIn(sql::Connection& db);

// The damaged file's shared group, read from the two indexes of its login groups alone, so that
// it is found also when the page of the groups' rows is lost; none when they cannot be read.
std::optional<std::string> sharedGroupOf(sql::Connection& damaged);

// Gives every login group that a Nest of the rebuilt database `db` uses or keeps, and that was
// lost, its place again: the shared one becomes the shared group, every other one a separate group
// under its own id. Answers whether each Nest's logins are certainly where they were.
bool mendLoginGroups(sql::Connection& db, const GroupClues& clues, std::int64_t nowMs);

}  // namespace velmora_store::rebuild
