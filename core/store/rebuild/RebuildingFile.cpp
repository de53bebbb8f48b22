/*
 * Names, creates and clears away the temporary databases of rebuilds. The file name itself is the
 * only record of ownership: makeRebuildingFile writes host and process id into it, and
 * sweepLeftRebuilds reads them back through ownerOf to decide whether the owner is gone. Both take
 * the host from hostName, so its spelling must stay the same between runs, or files left behind
 * are no longer recognised.
 */
#include "core/store/rebuild/RebuildingFile.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "core/store/sql/SqlCipher.hpp"

namespace velmora_store::rebuild {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "velmora-rebuilding-";
constexpr std::string_view kSuffix = ".db";

// The computer's name as it can stand in a file name.
std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  std::string host(name);
  for (char& c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    // A dash becomes an underscore too ("my-mac" gives "my_mac"), because dashes separate the
    // parts of the file name.
    if (!plain) c = '_';
  }
  return host;
}

// The host and process a rebuild's file name names.
struct Owner {
  std::string host;
  pid_t process = 0;
};

// Splits from the right: "mac_1-4711-9f" between prefix and suffix has its dashes at 10 and 5,
// giving host "mac_1" and process 4711.
std::optional<Owner> ownerOf(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  const auto randomDash = name.rfind('-');
  if (randomDash == std::string_view::npos || randomDash == 0) return std::nullopt;
  const auto processDash = name.rfind('-', randomDash - 1);
  if (processDash == std::string_view::npos || processDash == 0) return std::nullopt;
  const std::string_view process = name.substr(processDash + 1, randomDash - processDash - 1);
  Owner owner{std::string(name.substr(0, processDash)), 0};
  const auto [end, error] = std::from_chars(process.data(), process.data() + process.size(), owner.process);
  // The whole part must be a positive number, since kill takes 0 and negative numbers for process
  // groups.
  if (error != std::errc() || end != process.data() + process.size() || owner.process <= 0) return std::nullopt;
  return owner;
}

}  // namespace

bool isRebuildingName(std::string_view name) {
  return name == "velmora-rebuilding.db" || (name.starts_with(kPrefix) && name.ends_with(kSuffix));
}

store::StoreError fileError(int code) {
  return store::StoreError::from(sql::DbError::fromCode(code == ENOSPC || code == EDQUOT ? SQLITE_FULL : SQLITE_IOERR));
}

store::StoreResult<fs::path> makeRebuildingFile(const fs::path& folder) {
  const std::string host = hostName();
  for (int tries = 0; tries < 8; ++tries) {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      return std::unexpected(fileError(errno));
    }
    // to_chars writes no terminator; 64 bits need at most 16 digits, so the zeroed 17th byte ends
    // the string.
    char hex[17] = {};
    std::to_chars(hex, hex + 16, random, 16);
    const fs::path file =
        folder / (std::string(kPrefix) + host + "-" + std::to_string(::getpid()) + "-" + hex + std::string(kSuffix));
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return file;
    }
    // Only a name already taken is worth another random number; any other error would come again.
    if (errno != EEXIST) return std::unexpected(fileError(errno));
  }
  return std::unexpected(fileError(EEXIST));
}

void sweepLeftRebuilds(const fs::path& folder) {
  const std::string host = hostName();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    // A side file whose database went before it is found by the database's name.
    std::string name = entry.path().filename().string();
    for (std::string_view side : {"-journal", "-wal", "-shm"})
      if (name.ends_with(side)) name.resize(name.size() - side.size());
    const auto owner = ownerOf(name);
    // Only a process of this computer can be known to be gone; its number is not reused while it
    // runs, so a file whose process is gone is used by nobody.
    if (!owner || owner->host != host || owner->process == ::getpid()) continue;
    // Signal 0 only tests for the process. EPERM means it runs under another user, so only ESRCH
    // lets the file go.
    if (::kill(owner->process, 0) == 0 || errno != ESRCH) continue;
    removeDatabaseFiles(folder / name);
  }
}

void removeDatabaseFiles(const fs::path& file) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    fs::remove(file.string() + suffix, ignored);
  }
}

}  // namespace velmora_store::rebuild
