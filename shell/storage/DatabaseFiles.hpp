#pragma once

#include <ctime>
#include <expected>
#include <string>
#include <string_view>

#include "shell/storage/FileError.hpp"

// Where the database lives and how an unreadable one is moved aside. The folder is
// "<data home>/velmora" (mode 0700) holding "velmora.db" and its "-wal" and "-shm" files (0600).
namespace velmora::database_files {

inline constexpr std::string_view folderName = "velmora";
inline constexpr std::string_view fileName = "velmora.db";

// "<dataHome>/velmora".
std::string folderPath(std::string_view dataHome);

// Makes the data home (with any missing parents) and the program's folder in it, narrows the
// folder to its owner, and answers the database file's path.
std::expected<std::string, FileError> databasePath(std::string_view dataHome);

// Whether something exists at the path (a dangling link counts).
bool exists(const std::string& path);

// Narrows the database file and its "-wal" and "-shm" files, where present, to mode 0600.
std::expected<void, FileError> narrowToOwner(const std::string& databasePath);

// "velmora-unreadable-" followed by the moment as yyyy-MM-dd-HHmmss (24-hour clock) and ".db".
std::string movedAsideName(const std::tm& localMoment);

// Moves "velmora.db-wal", "velmora.db-shm" and then "velmora.db" itself, where present, to the
// moved-aside name with the same suffix in the same folder. A name already taken is never
// replaced: that move fails with EEXIST and ends the operation; files moved before stay moved.
std::expected<void, FileError> moveAside(const std::string& databasePath, std::string_view movedName);

}  // namespace velmora::database_files
