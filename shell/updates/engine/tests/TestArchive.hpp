#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/updates/engine/ArchiveUnpacker.hpp"

namespace velmora::updates::testing {

// One entry of a test archive.
struct TestEntry {
  enum class Type { file, folder, link, hardLink, device, pipe };
  std::string path;
  Type type = Type::file;
  // A file's bytes, or a link's target.
  std::string content;
  mode_t mode = 0644;
};

// A tar archive made in memory, xz-compressed unless `compress` is false.
inline std::string makeArchive(const std::vector<TestEntry>& entries, bool compress = true) {
  archive* out = archive_write_new();
  archive_write_set_format_pax_restricted(out);
  if (compress) archive_write_add_filter_xz(out);
  std::vector<char> buffer(16 * 1024 * 1024);
  size_t used = 0;
  if (archive_write_open_memory(out, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(out));
  for (const TestEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    archive_entry_set_perm(entry, e.mode);
    switch (e.type) {
      case TestEntry::Type::file:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
        break;
      case TestEntry::Type::folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case TestEntry::Type::link:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, e.content.c_str());
        break;
      case TestEntry::Type::hardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, e.content.c_str());
        break;
      case TestEntry::Type::device:
        archive_entry_set_filetype(entry, AE_IFCHR);
        archive_entry_set_rdev(entry, makedev(1, 3));
        break;
      case TestEntry::Type::pipe:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    archive_write_header(out, entry);
    if (e.type == TestEntry::Type::file && !e.content.empty())
      archive_write_data(out, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  archive_write_close(out);
  archive_write_free(out);
  return std::string(buffer.data(), used);
}

// The entries of a minimal installed program of one version.
inline std::vector<TestEntry> programTree(const std::string& version) {
  return {
      {"./", TestEntry::Type::folder, "", 0755},
      {"./lib/velmora/", TestEntry::Type::folder, "", 0755},
      {"./lib/velmora/velmora", TestEntry::Type::file, "#!/bin/sh\necho " + version + "\n", 04755},
      {"./lib/velmora/VERSION", TestEntry::Type::file, version + "\n", 0644},
      {"./lib/velmora/libvelmora_core.so", TestEntry::Type::file, "core " + version + "\n", 0644},
      {"./bin/", TestEntry::Type::folder, "", 0755},
      {"./bin/velmora", TestEntry::Type::link, "../lib/velmora/velmora", 0777},
  };
}

// A version's folder as an update leaves it: the entries unpacked into `folder`, made fresh, and
// what the unpacking answered.
inline std::vector<UnpackedEntry> unpackedTree(const std::filesystem::path& folder,
                                               const std::vector<TestEntry>& entries) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path archive = folder.string() + ".tar.xz";
  std::ofstream(archive, std::ios::binary) << makeArchive(entries);
  auto unpacked = unpackArchive(archive, folder);
  std::filesystem::remove(archive);
  if (!unpacked) throw std::runtime_error(unpacked.error().message);
  return *unpacked;
}

}  // namespace velmora::updates::testing
