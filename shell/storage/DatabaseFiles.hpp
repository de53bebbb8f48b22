#pragma once

#include <cstddef>
#include <ctime>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/storage/FileError.hpp"
#include "shell/storage/Uuid.hpp"

// Where the database lives and how an unreadable one is moved aside. The folder is
// "<data home>/velmora" (mode 0700) holding "velmora.db" and its "-wal" and "-shm" files (0600),
// and "website-data" with the login stores: "shared", and one folder per separate login group
// named by the group's identifier, which only the database names.
namespace velmora::database_files {

inline constexpr std::string_view folderName = "velmora";
inline constexpr std::string_view fileName = "velmora.db";
inline constexpr std::string_view websiteDataName = "website-data";

// "<dataHome>/velmora".
std::string folderPath(std::string_view dataHome);

// Makes the data home (with any missing parents) and the program's folder in it, narrows the
// folder to its owner, and answers the folder's real path, which is then used for everything in the
// folder for the whole run, so that a link changed meanwhile cannot split the folder's files. A
// program's folder that is a link (a usual way to keep the data on another disk) is followed, as
// are links on the way to it, when every link followed and every folder passed through belongs to
// the user or to root; anything else is EPERM, a link to nothing ENOENT, and a folder's missing
// part behind a link is never made. Links inside the folder are never followed.
std::expected<std::string, FileError> usableFolder(std::string_view dataHome);

// The usable folder's database file.
std::expected<std::string, FileError> databasePath(std::string_view dataHome);

// Whether something exists at the path (a dangling link counts).
bool exists(const std::string& path);

// The name of the first of the database file and its "-wal" and "-shm" files that is a link, if
// any is.
std::optional<std::string> linkAmongFiles(const std::string& databasePath);

// Narrows the database file and its "-wal" and "-shm" files, where present, to mode 0600.
std::expected<void, FileError> narrowToOwner(const std::string& databasePath);

// "velmora-unreadable-" followed by the moment as yyyy-MM-dd-HHmmss (24-hour clock) and ".db".
std::string movedAsideName(const std::tm& localMoment);

// "velmora-damaged-" followed by the moment as in `movedAsideName`: the name a damaged database is
// kept under beside the database rebuilt from it.
std::string damagedKeptName(const std::tm& localMoment);

// The name of a file beside the database that begins "velmora-damaged-" and is the database file
// itself under a second name: a rebuild that ended between keeping the damaged file and putting the
// repaired one in its place leaves one.
std::optional<std::string> damagedKeptLink(const std::string& databasePath);

// Whether the two paths name one file (links are not followed).
bool sameFile(const std::string& one, const std::string& other);

// Moves "velmora.db-wal", "velmora.db-shm" and then "velmora.db" itself, where present, to the
// moved-aside name with the same suffix in the same folder. A name already taken is never
// replaced: that move fails with EEXIST and ends the operation; files moved before stay moved.
std::expected<void, FileError> moveAside(const std::string& databasePath, std::string_view movedName);

// The separate groups' stores in the open website-data folder: real folders, never links, whose
// name is a group's identifier in its canonical spelling. The error is the errno that stopped the
// listing.
std::expected<std::vector<Uuid>, int> separateStores(int websiteData);

// The identifiers of the separate groups' stores in the "website-data" folder beside the
// database, as `separateStores` finds them; none when the folder cannot be read.
std::vector<std::string> separateStoresBeside(const std::string& databasePath);

// The moved-aside name without its ".db", followed by "-website-data": the folder beside a
// moved-aside database that keeps the login stores it names.
std::string loginStoresAsideName(std::string_view movedName);

// Moves every separate group's login store (a real folder in "website-data" named by an identifier
// in its canonical spelling) into the folder `asideName` beside the database, made with mode 0700
// for the first one. The shared store, links and other names stay; nothing is followed, and a name
// already taken is never replaced. The stores of the groups in `staying` stay too. Answers how many
// moved; the first failure ends the operation, stores moved before stay moved.
std::expected<std::size_t, FileError> keepLoginStoresAside(const std::string& databasePath, std::string_view asideName,
                                                           const std::set<Uuid>& staying = {});

}  // namespace velmora::database_files
