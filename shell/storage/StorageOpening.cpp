#include "shell/storage/StorageOpening.hpp"

#include <glib.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/DatabaseFiles.hpp"
#include "shell/storage/RepairFailure.hpp"
#include "shell/storage/SecretServiceKeyring.hpp"
#include "shell/storage/StorageKey.hpp"
#include "shell/storage/StoreDamage.hpp"
#include "shell/storage/StoreResult.hpp"

namespace velmora {

namespace files = database_files;

namespace {

// A file of the database's that is a link: links inside the program's folder are never followed,
// so that the database and its log and index always lie together in the folder the user chose.
struct LinkInFolder {
  std::string name;
  std::string text() const { return name + " is a link, and links inside the data folder aren't followed"; }
};

// Anything that can end the opening, with the text its log line shows.
using OpeningError = std::variant<StorageFailure, KeyringError, FileError, ProfileRefusal, LinkInFolder>;

std::string failureText(const OpeningError& error) {
  return std::visit([](const auto& e) { return e.text(); }, error);
}

// The folder's own causes, which the user can act on, apart from everything else the file system
// answers.
StorageClosedReason reasonFor(const FileError& error) {
  switch (error.code) {
    case EROFS:
    case EACCES:
    case ENOSPC:
    case EDQUOT:
      return StorageClosedReason::notWritable;
    case EPERM:
      return StorageClosedReason::folderNotOwned;
    case ENOENT:
      return StorageClosedReason::folderMissing;
    default:
      return StorageClosedReason::database;
  }
}

StorageClosedReason reasonFor(const OpeningError& error) {
  if (const auto* refusal = std::get_if<ProfileRefusal>(&error)) {
    switch (refusal->kind) {
      case ProfileRefusal::Kind::inUse:
        return StorageClosedReason::profileInUse;
      case ProfileRefusal::Kind::lockFile:
        return StorageClosedReason::lockFile;
      case ProfileRefusal::Kind::file:
        return reasonFor(refusal->file);
    }
  }
  if (std::holds_alternative<LinkInFolder>(error)) return StorageClosedReason::linkInFolder;
  if (const auto* file = std::get_if<FileError>(&error)) return reasonFor(*file);
  if (const auto* keyring = std::get_if<KeyringError>(&error)) {
    return keyring->status == KeyringError::lockedStatus ? StorageClosedReason::keyringLocked
                                                         : StorageClosedReason::keyring;
  }
  if (const auto* failure = std::get_if<StorageFailure>(&error)) {
    if (failure->kind() == StorageFailure::Kind::newerVersion) return StorageClosedReason::newerVersion;
    if (failure->kind() == StorageFailure::Kind::badKey) return StorageClosedReason::keyring;
  }
  return StorageClosedReason::database;
}

// Less room than this on the disk counts as none: the database needs more to start its log and
// the index beside it.
constexpr std::uint64_t fullDiskRoom = std::uint64_t{1} << 20;

// Whether the disk of the database's folder is left with no room.
bool diskIsFull(const std::string& databasePath) {
  struct statvfs disk {};
  const std::string folder = std::filesystem::path(databasePath).parent_path();
  return ::statvfs(folder.c_str(), &disk) == 0 &&
         static_cast<std::uint64_t>(disk.f_bavail) * static_cast<std::uint64_t>(disk.f_frsize) < fullDiskRoom;
}

// Why the database did not open. On a disk left with no room, the log and the index beside the
// database cannot be made, which SQLite answers as an I/O error: the cause is the full disk, which
// the user can do something about, not a database they would take for unreadable.
OpeningError causeOfFailedOpening(const std::string& databasePath, const StorageFailure& failure) {
  if (failure.kind() != StorageFailure::Kind::failed) return failure;
  if (diskIsFull(databasePath)) return FileError::fromErrno(ENOSPC);
  return failure;
}

// Why the database was moved aside, as the log says it.
std::string_view movedAsideCause(MovedAside::Because because) {
  switch (because) {
    case MovedAside::Because::noKey:
      return "it had no key";
    case MovedAside::Because::keyDidNotOpen:
      return "its key didn't open it";
    case MovedAside::Because::damaged:
      return "it is damaged";
  }
  return "its key didn't open it";
}

void closeForLaunch(StoreSlot& storage, const OpeningError& error) {
  storage.closeBecause(reasonFor(error));
  log::storage.error("storage: closed this launch: {}", failureText(error));
}

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string movedNameNow() { return files::movedAsideName(localNow()); }

// Milliseconds, rounded to the nearest whole one (halves away from zero).
long elapsedMilliseconds(std::chrono::steady_clock::time_point start) {
  auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  return std::lround(elapsed.count());
}

// The pruning at the opening; a failure here never closes the store.
std::string pruneSummary(StoreSlot& storage, const StorageOpeningPlan& plan) {
  std::string summary;
  if (auto visits = storage.pruneHistoryOnQueue(plan.historyBefore)) {
    summary = "pruned " + std::to_string(*visits) + " visits";
  } else {
    summary = "pruning failed: " + visits.error().text();
  }
  auto pruned = storage.pruneConnectionsOnQueue(plan.connectionsBefore);
  if (!pruned) return summary + ", the traffic log's pruning failed: " + pruned.error().text();
  auto unfinished = storage.endUnfinishedOnQueue(plan.now);
  if (!unfinished) return summary + ", the traffic log's pruning failed: " + unfinished.error().text();
  return summary + ", pruned " + std::to_string(*pruned) + " connections, " + std::to_string(*unfinished) +
         " didn't finish";
}

void openInMemory(StoreSlot& storage, const StorageOpeningPlan& plan) {
  if (auto opened = storage.openInMemory(plan.now); !opened) {
    closeForLaunch(storage, opened.error());
    return;
  }
  log::storage.info("storage: opened in memory");
}

// Moves the separate groups' login stores out of the new database's way, into a folder named like
// the moved-aside database: no group of a new database names them, so the launch's sweep would
// remove every one, and the old database could then be put back only without its logins.
std::optional<OpeningError> keepLoginStoresAside(const std::string& path, const std::string& movedName,
                                                 std::string_view because) {
  const std::string aside = files::loginStoresAsideName(movedName);
  auto kept = files::keepLoginStoresAside(path, aside);
  if (!kept) return kept.error();
  if (*kept > 0) {
    log::storage.notice("storage: kept {} login stores aside in {}: {}", *kept, aside, because);
  }
  return std::nullopt;
}

// Moves the database aside, its login stores first, and makes way for a new one; answers
// the name it was given, or what stopped the move.
std::expected<std::string, OpeningError> moveAside(const std::string& path,
                                                   const StorageOpening::MovedNameSource& movedName) {
  std::string name = movedName();
  if (auto failed = keepLoginStoresAside(path, name, "they belong to the database moved aside")) {
    return std::unexpected(*failed);
  }
  if (auto moved = files::moveAside(path, name); !moved) return std::unexpected(moved.error());
  return name;
}

std::string tableList(const std::vector<velmora_interface::DamagedTableRecord>& tables) {
  if (tables.empty()) return "none";
  std::string list;
  for (const auto& table : tables)
    list += (list.empty() ? "" : ", ") + table.table + " (" + std::to_string(table.keptRows) + " rows kept)";
  return list;
}

// How the database at `path` is mended when a call meets damage in it: rebuilt from what can
// still be read, the damaged file kept beside it under a dated name, as a moved-aside database is
// (or under the name an earlier rebuild, ended before it was done, kept it under already). The
// groups with website data of their own tell the rebuild which lost login groups were separate.
// The separate logins that no login group of the rebuilt database names belong to the kept file:
// they go beside it, as a moved-aside database's do, so that the launch's sweep never takes them.
StoreSlot::DamageMending mendingFor(std::string path) {
  return [path = std::move(path)](core::Store& store) -> std::expected<MendedStore, RepairFailure> {
    MendedStore mended{files::damagedKeptLink(path).value_or(files::damagedKeptName(localNow())), {}};
    const auto now = millisecondsSince1970(std::chrono::system_clock::now());
    // The kept name becomes another file than the database's once the repaired file is in place.
    const std::string kept = std::filesystem::path(path).parent_path() / mended.keptName;
    const auto keptApart = [&] { return files::exists(kept) && !files::sameFile(kept, path); };
    const bool apartBefore = keptApart();
    auto rebuilt = fromStore(store.rebuildDamaged(mended.keptName, now, files::separateStoresBeside(path)));
    if (!rebuilt) {
      const bool inPlace = !apartBefore && keptApart();
      // A file the disk had no room for may be answered as an I/O error too.
      StorageFailure failure = rebuilt.error();
      if (failure.kind() == StorageFailure::Kind::failed && failure.text() == "SQLITE_IOERR" && diskIsFull(path))
        failure = StorageFailure::failed("SQLITE_FULL");
      return std::unexpected(
          RepairFailure{failure, inPlace ? std::optional<std::string>(mended.keptName) : std::nullopt});
    }
    mended.lost = std::move(*rebuilt);
    log::storage.notice(
        "storage: the damaged database is rebuilt from what could be read and kept as {}; tables that lost rows: {}",
        mended.keptName, tableList(mended.lost));
    if (mended.lostLoginGroups()) {
      auto groups = fromStore(store.loginGroupIds());
      if (!groups) {
        // Without the groups the launch's sweep cannot tell which stores to take either.
        log::storage.error("storage: the rebuilt database's login groups didn't load: {}", groups.error().text());
        return mended;
      }
      std::set<Uuid> named;
      for (const std::string& id : *groups)
        if (auto uuid = Uuid::parse(id)) named.insert(*uuid);
      const std::string aside = files::loginStoresAsideName(mended.keptName);
      if (auto kept = files::keepLoginStoresAside(path, aside, named); !kept) {
        log::storage.error("storage: the login stores of the damaged database weren't kept aside: {}",
                           kept.error().text());
      } else if (*kept > 0) {
        log::storage.notice("storage: kept {} login stores aside in {}: they belong to the damaged database", *kept,
                            aside);
      }
    }
    return mended;
  };
}

void openFile(StoreSlot& storage, const StorageOpeningPlan& plan, KeyringAccess& keyring,
              const StorageOpening::MovedNameSource& movedName) {
  auto start = std::chrono::steady_clock::now();
  // A folder that cannot be used is told by its own cause, and costs no new key.
  auto folder =
      plan.folder.empty() ? files::usableFolder(plan.dataHome) : std::expected<std::string, FileError>(plan.folder);
  if (!folder) return closeForLaunch(storage, folder.error());
  const std::string path = *folder + "/" + std::string(files::fileName);
  // SQLite follows a database that is a link and makes its log and index beside the link's target,
  // outside the folder; nothing in the folder is a link the program follows.
  if (auto linked = files::linkAmongFiles(path)) return closeForLaunch(storage, LinkInFolder{*linked});

  // A close gives up on a keyring that waits on its unlock prompt.
  StorageKey storageKey(keyring, storage.closing());

  auto read = storageKey.read();
  if (!read) return closeForLaunch(storage, read.error());
  bool keyIsNew = false;
  SecretText key;
  if (*read) {
    key = std::move(**read);
  } else {
    // A first launch keeps its key in the keyring before the database exists.
    auto made = StorageKey::make();
    if (!made) return closeForLaunch(storage, made.error());
    if (auto saved = storageKey.save(*made); !saved) return closeForLaunch(storage, saved.error());
    key = std::move(*made);
    keyIsNew = true;
  }

  std::optional<MovedAside> moved;
  if (keyIsNew && files::exists(path)) {
    auto name = moveAside(path, movedName);
    if (!name) return closeForLaunch(storage, name.error());
    moved = MovedAside{MovedAside::Because::noKey, std::move(*name)};
  }

  if (!moved && !files::exists(path)) {
    // A new database in place of one that is gone: the login stores on disk belong to that one.
    if (auto failed = keepLoginStoresAside(path, movedName(), "the database that names them is missing")) {
      return closeForLaunch(storage, *failed);
    }
  }

  auto opened = storage.openFile(path, key, plan.now);
  if (!opened) {
    // A database the key opens but that is damaged where the opening reads (a file cut short) is
    // set aside like one the key does not open; the user is told which it was.
    const bool damaged = StoreDamage::isDamage(opened.error());
    if ((opened.error().kind() != StorageFailure::Kind::notOpenable && !damaged) || moved) {
      return closeForLaunch(storage, causeOfFailedOpening(path, opened.error()));
    }
    auto name = moveAside(path, movedName);
    if (!name) return closeForLaunch(storage, name.error());
    moved = MovedAside{damaged ? MovedAside::Because::damaged : MovedAside::Because::keyDidNotOpen, std::move(*name)};
    opened = storage.openFile(path, key, plan.now);
    if (!opened) return closeForLaunch(storage, causeOfFailedOpening(path, opened.error()));
  }
  // The first window tells the user, as the start would otherwise look like a first start.
  if (moved) storage.noteMovedAside(*moved);
  storage.setDamageMending(mendingFor(path));
  // The folder is the owner's alone already; the files are narrowed too in case they were made
  // with a looser mode.
  if (auto narrowed = files::narrowToOwner(path); !narrowed) {
    log::storage.error("storage: {}", narrowed.error().text());
  }

  std::string summary = pruneSummary(storage, plan);
  long ms = elapsedMilliseconds(start);
  if (moved) {
    log::storage.notice("storage: opened a new database in {} ms, {}; the old one was moved aside: {}", ms, summary,
                        movedAsideCause(moved->because));
  } else {
    log::storage.info("storage: opened in {} ms, {}", ms, summary);
  }
}

}  // namespace

StorageLocation StorageOpening::location(const settings::Settings& settings) {
  if (base::runModeFromEnvironment() == base::RunMode::testHost) return StorageLocation::memory;
  return settings.inMemoryStorage.peek() ? StorageLocation::memory : StorageLocation::file;
}

StorageOpeningPlan StorageOpening::plan(const settings::Settings& settings, StorageDate now) {
  StorageOpeningPlan plan;
  plan.location = location(settings);
  plan.now = now;
  std::int64_t nowMs = millisecondsSince1970(now);
  const auto keep = settings.keepHistory.peek();
  plan.historyBefore = dateFromMilliseconds(core::historyPruneBefore(nowMs, keep));
  plan.connectionsBefore = dateFromMilliseconds(core::connectionsPruneBefore(nowMs));
  plan.dataHome = g_get_user_data_dir();
  return plan;
}

std::unique_ptr<Storage> StorageOpening::openAtLaunch(const settings::Settings& settings, std::string folder,
                                                      std::optional<ProfileRefusal> refused) {
  StorageOpeningPlan launch = plan(settings, std::chrono::system_clock::now());
  launch.refused = std::move(refused);
  launch.folder = std::move(folder);
  return open(std::move(launch), std::make_shared<SecretServiceKeyring>());
}

std::unique_ptr<Storage> StorageOpening::open(StorageOpeningPlan plan, std::shared_ptr<KeyringAccess> keyring) {
  return open(std::move(plan), std::move(keyring), movedNameNow);
}

std::unique_ptr<Storage> StorageOpening::open(StorageOpeningPlan plan, std::shared_ptr<KeyringAccess> keyring,
                                              MovedNameSource movedName) {
  return std::make_unique<Storage>(
      [plan = std::move(plan), keyring = std::move(keyring), movedName = std::move(movedName)](StoreSlot& storage) {
        run(storage, plan, keyring.get(), movedName);
      });
}

void StorageOpening::run(StoreSlot& storage, const StorageOpeningPlan& plan, KeyringAccess* keyring,
                         const MovedNameSource& movedName) {
  if (plan.location == StorageLocation::memory) {
    openInMemory(storage, plan);
  } else if (plan.refused) {
    closeForLaunch(storage, *plan.refused);
  } else if (keyring == nullptr) {
    closeForLaunch(storage, KeyringError{-1, "no keyring"});
  } else {
    openFile(storage, plan, *keyring, movedName);
  }
}

}  // namespace velmora
