/*
 * Unpacks an update archive under strict rules and checks afterwards that the result is still
 * whole. unpackArchive reads one entry at a time, has safeEntryPath and linkStaysInside judge its
 * names, and writes it through libarchive before reading the next. A refusal therefore can leave
 * earlier entries on disk. The list it returns is what holdsEveryEntry later compares with the
 * folder, so both must describe entries alike.
 */
#include "shell/updates/engine/ArchiveUnpacker.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <unordered_set>
#include <vector>

namespace velmora::updates {
namespace {

// These deleters free the libarchive handles on each early return. They drop the result of the
// free call, so a failure that matters has to be asked for before.
struct ReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

UpdateError unsafe(std::string why) { return UpdateError::engine(UpdateErrorCode::unsafeArchive, std::move(why)); }

// A failure to write what the archive holds: the disk's own when it is full, which says nothing of
// the archive; `otherwise` when it is not.
UpdateError writeFailed(archive* out, UpdateErrorCode otherwise, std::string what) {
  // EDQUOT counts as full too: the user's quota can run out while the disk still has space.
  const int error = archive_errno(out);
  const bool full = error == ENOSPC || error == EDQUOT;
  return UpdateError::engine(full ? UpdateErrorCode::noRoom : otherwise, std::move(what));
}

// What libarchive says, with the folder it writes into and the archive's own path taken out: its
// texts name the full paths it was given, which hold the user's home and end up in the log.
std::string errorText(archive* a, const std::filesystem::path& into, const std::filesystem::path& archivePath) {
  const char* said = archive_error_string(a);
  std::string text = said != nullptr ? said : "unknown error";
  const auto cut = [&text](const std::string& path, std::string_view shownAs) {
    // An empty path is found at every position, so the loop below would never end.
    if (path.empty()) return;
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + shownAs.size()))
      text.replace(at, path.size(), shownAs);
  };
  // The order matters. The archive's path goes first, as it may itself lie under the folder. Then
  // the folder with its slash is cut, which leaves relative names, and last the bare folder: with
  // "/u/new", "/u/new/bin/x" becomes "bin/x" and "/u/new" alone becomes "the update folder".
  cut(archivePath.string(), "the archive");
  if (!into.empty()) cut((into / "").string(), "");
  cut(into.string(), "the update folder");
  return text;
}

// The path's parts; none when one is "..".
std::optional<std::vector<std::string_view>> pathParts(std::string_view path) {
  // The parts are views into the caller's text and live no longer than it does. Empty parts and
  // "." are dropped, so "./a//b/" gives "a" and "b"; only a whole part ".." refuses the path, and
  // "a..b" is an ordinary name.
  std::vector<std::string_view> list;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == path.npos ? path.npos : slash - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") list.push_back(part);
    if (slash == path.npos) break;
    start = slash + 1;
  }
  return list;
}

}  // namespace

std::optional<std::string> safeEntryPath(std::string_view name) {
  // An empty name is refused here, so an empty result can only come from names such as "./" that
  // mean the folder itself.
  if (name.empty() || name.front() == '/') return std::nullopt;
  for (char c : name)
    if (c == '\0' || c == '\\') return std::nullopt;
  const auto list = pathParts(name);
  if (!list) return std::nullopt;
  std::string joined;
  for (std::string_view part : *list) {
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return joined;
}

bool linkStaysInside(std::string_view entry, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  const auto base = pathParts(entry);
  // A link needs a folder to lie in, which the top folder's empty path doesn't give.
  if (!base || base->empty()) return false;
  // The link's folder, then the target's climbs from there, all before its first step down.
  std::ptrdiff_t depth = static_cast<std::ptrdiff_t>(base->size()) - 1;
  bool steppedDown = false;
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t slash = target.find('/', start);
    const std::string_view part = target.substr(start, slash == target.npos ? target.npos : slash - start);
    if (part == "..") {
      // For the entry "a/b/link" the depth starts at 2: "../../lib/x" brings it to 0 and passes,
      // "../../../x" brings it to -1 and is refused. "lib/../x" is refused for climbing after a
      // step down, whatever the depth.
      if (steppedDown || --depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      steppedDown = true;
    }
    if (slash == target.npos) break;
    start = slash + 1;
  }
  return true;
}

std::expected<std::vector<UnpackedEntry>, UpdateError> unpackArchive(const std::filesystem::path& archivePath,
                                                                     const std::filesystem::path& destination) {
  std::error_code error;
  // Links in the destination's own path are resolved first. Entries are written under full paths,
  // and libarchive's link check would otherwise refuse a folder that is merely reached through a
  // link.
  const std::filesystem::path into = std::filesystem::canonical(destination, error);
  if (error) return std::unexpected(UpdateError::engine(UpdateErrorCode::installFailed, "no folder to unpack into"));

  std::unique_ptr<archive, ReadFree> in(archive_read_new());
  archive_read_support_format_tar(in.get());
  archive_read_support_filter_gzip(in.get());
  archive_read_support_filter_xz(in.get());
  archive_read_support_filter_zstd(in.get());
  if (archive_read_open_filename(in.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
    return std::unexpected(unsafe("not an archive: " + errorText(in.get(), into, archivePath)));

  std::unique_ptr<archive, WriteFree> out(archive_write_disk_new());
  // Our own checks come first; libarchive's refuse anything that still tries to leave the folder
  // (through a link, or with ".."). Owners are never set, and without the "perm" option no
  // set-user-id bit survives and the user's umask applies.
  archive_write_disk_set_options(
      out.get(), ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);

  // The total adds up the sizes the headers state, so an archive that is too large is refused
  // before the data of the entry that passes the limit is written. It can't wrap: at most 2 GiB is
  // held when a size below 2^63 is added.
  std::uint64_t total = 0;
  std::size_t count = 0;
  std::vector<UnpackedEntry> written;
  std::unordered_set<std::string> names;
  archive_entry* entry = nullptr;
  while (true) {
    const int next = archive_read_next_header(in.get(), &entry);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK)
      return std::unexpected(unsafe("unreadable archive: " + errorText(in.get(), into, archivePath)));
    // Every header counts, the top folder's included; entry 50001 is refused.
    if (++count > mostArchiveEntries) return std::unexpected(unsafe("too many entries"));
    const char* name = archive_entry_pathname(entry);
    const std::optional<std::string> path = name != nullptr ? safeEntryPath(name) : std::nullopt;
    if (!path) return std::unexpected(unsafe(fmt::format("an entry leaves its folder: {}", name ? name : "?")));
    // A hard link names a second path as its target, which none of the checks here cover.
    if (archive_entry_hardlink(entry) != nullptr) return std::unexpected(unsafe("a hard link: " + *path));
    const mode_t type = archive_entry_filetype(entry);
    // The mask drops the special bits and write access for others, so 04777 becomes 0755. The
    // owner's bits are then added: a file of 0444 ends as 0644, a folder of 0 as 0700.
    mode_t mode = archive_entry_perm(entry) & 0755;
    if (type == AE_IFDIR) {
      mode |= 0700;
    } else if (type == AE_IFREG) {
      mode |= 0600;
      const la_int64_t size = archive_entry_size(entry);
      if (size < 0) return std::unexpected(unsafe("an entry without a size: " + *path));
      total += static_cast<std::uint64_t>(size);
      if (total > largestUnpackedSize) return std::unexpected(unsafe("the archive unpacks too large"));
    } else if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (target == nullptr || !linkStaysInside(*path, target))
        return std::unexpected(unsafe("a link leads out of its folder: " + *path));
    } else {
      return std::unexpected(unsafe("not a file, folder or link: " + *path));
    }
    // The destination already exists, so an entry for the top is neither written nor listed, and
    // its mode is not applied.
    if (path->empty()) {
      if (type != AE_IFDIR) return std::unexpected(unsafe("the top is not a folder"));
      continue;
    }
    // A release never holds a name twice; a second entry would write over the first, or be taken
    // for what it is not.
    if (!names.insert(*path).second) return std::unexpected(unsafe("the archive holds this name twice: " + *path));
    archive_entry_set_perm(entry, mode);
    // The writer gets the full path, as a relative one would land in the working directory. From
    // here on the entry no longer holds its own name; messages and the result use the copy in
    // path.
    archive_entry_set_pathname(entry, (into / *path).c_str());
    // Libarchive's own path and link checks refuse an entry at this step, hence unsafeArchive here
    // and installFailed for the writes that follow.
    if (archive_write_header(out.get(), entry) != ARCHIVE_OK)
      return std::unexpected(writeFailed(out.get(), UpdateErrorCode::unsafeArchive,
                                         fmt::format("{}: {}", *path, errorText(out.get(), into, archivePath))));
    if (type == AE_IFREG) {
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      // Counts this file's bytes and hides the outer list of the same name until the block ends.
      std::uint64_t written = 0;
      while (true) {
        const int read = archive_read_data_block(in.get(), &block, &size, &offset);
        if (read == ARCHIVE_EOF) break;
        if (read != ARCHIVE_OK)
          return std::unexpected(unsafe("unreadable archive: " + errorText(in.get(), into, archivePath)));
        written += size;
        // The stated size is what the total was charged with, so data beyond it would get past the
        // limit.
        if (written > static_cast<std::uint64_t>(archive_entry_size(entry)))
          return std::unexpected(unsafe("an entry is longer than it says: " + *path));
        if (archive_write_data_block(out.get(), block, size, offset) != ARCHIVE_OK)
          return std::unexpected(writeFailed(out.get(), UpdateErrorCode::installFailed,
                                             fmt::format("{}: {}", *path, errorText(out.get(), into, archivePath))));
      }
    }
    if (archive_write_finish_entry(out.get()) != ARCHIVE_OK)
      return std::unexpected(writeFailed(out.get(), UpdateErrorCode::installFailed,
                                         fmt::format("{}: {}", *path, errorText(out.get(), into, archivePath))));
    const char* target = type == AE_IFLNK ? archive_entry_symlink(entry) : nullptr;
    written.push_back({.path = *path,
                       .type = type,
                       .size = type == AE_IFREG ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0,
                       .target = target != nullptr ? target : ""});
  }
  // Closing finishes work libarchive puts off, such as folder modes, and can still fail. It is
  // called here because the deleter would lose that result.
  if (archive_write_close(out.get()) != ARCHIVE_OK)
    return std::unexpected(
        writeFailed(out.get(), UpdateErrorCode::installFailed, errorText(out.get(), into, archivePath)));
  return written;
}

std::expected<void, UpdateError> holdsEveryEntry(const std::filesystem::path& folder,
                                                 const std::vector<UnpackedEntry>& entries) {
  for (const UnpackedEntry& entry : entries) {
    const std::filesystem::path path = folder / entry.path;
    struct stat info {};
    // lstat looks at a link itself, not at what it points to. Sizes and kinds are compared, not
    // contents, and files that no entry names go unnoticed.
    bool same = ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == entry.type;
    if (same && entry.type == AE_IFREG) same = static_cast<std::uint64_t>(info.st_size) == entry.size;
    if (same && entry.type == AE_IFLNK) {
      std::error_code error;
      // The comparison has to stand first: the call inside it sets the error that is tested after
      // it.
      same = std::filesystem::read_symlink(path, error).string() == entry.target && !error;
    }
    if (!same)
      return std::unexpected(
          UpdateError::engine(UpdateErrorCode::installFailed,
                              fmt::format("the unpacked update lacks {} as the archive holds it", entry.path)));
  }
  return {};
}

}  // namespace velmora::updates
