#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/store/store/StoreError.hpp"

// The file a rebuild builds the new database in, beside the damaged one, until it takes the
// database's name. Each run's is its own: a second program on the same folder (where the folder's
// lock cannot be taken, as on some network shares) never opens, replaces or removes it.
namespace velmora_store::rebuild {

// Whether `name` is the name of a rebuild's file (of this run or another).
bool isRebuildingName(std::string_view name);

// Makes an empty file of a new name, "velmora-rebuilding-<host>-<process>-<random>.db", in
// `folder`, created exclusively (mode 0600), never over another; answers its path.
store::StoreResult<std::filesystem::path> makeRebuildingFile(const std::filesystem::path& folder);

// Removes, with their side files, the rebuilds' files in `folder` that runs on this computer
// left behind and whose process is gone; the files of running programs and of other computers
// stay.
void sweepLeftRebuilds(const std::filesystem::path& folder);

// What a failed file operation with errno `code` answers: a full disk (or quota) as SQLITE_FULL,
// anything else as SQLITE_IOERR.
store::StoreError fileError(int code);

// Removes a database file and its side files.
void removeDatabaseFiles(const std::filesystem::path& file);

}  // namespace velmora_store::rebuild
