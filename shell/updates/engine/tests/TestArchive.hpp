#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/updates/engine/ArchiveUnpacker.hpp"
#include "shell/updates/engine/FolderLock.hpp"
#include "shell/updates/engine/MachineExecutable.hpp"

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

// The processor this test runs on, as its own ELF header names it.
inline std::uint16_t thisMachine() {
  std::ifstream self("/proc/self/exe", std::ios::binary);
  ElfW(Ehdr) header{};
  if (!self.read(reinterpret_cast<char*>(&header), sizeof header)) throw std::runtime_error("no /proc/self/exe");
  return header.e_machine;
}

// The smallest ELF file of `kind` for `machine` (this one when 0) that a loader would look at: its
// header and one empty program header, then `tail`. Enough for the update's checks, never run.
inline std::string elfFile(ExecutableKind kind, const std::string& tail, std::uint16_t machine = 0) {
  ElfW(Ehdr) header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  header.e_ident[EI_DATA] = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = kind == ExecutableKind::program ? ET_EXEC : ET_DYN;
  header.e_machine = machine != 0 ? machine : thisMachine();
  header.e_version = EV_CURRENT;
  header.e_phoff = sizeof header;
  header.e_ehsize = sizeof header;
  header.e_phentsize = sizeof(ElfW(Phdr));
  header.e_phnum = 1;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(sizeof(ElfW(Phdr)), '\0');
  return bytes + tail;
}

// The bytes of a file built beside the test programs, read once.
inline const std::string& builtFile(const std::string& name) {
  static std::map<std::string, std::string> read;
  auto [at, added] = read.try_emplace(name);
  if (added) {
    std::ifstream in(std::filesystem::read_symlink("/proc/self/exe").parent_path() / name, std::ios::binary);
    at->second.assign(std::istreambuf_iterator<char>(in), {});
    if (at->second.empty()) throw std::runtime_error(name + " is not built beside the test program");
  }
  return at->second;
}

// A release's program that starts and answers `--version` with the build version of the version
// file beside it, through the core library beside it (releaseCoreLibrary).
inline const std::string& releaseProgram() { return builtFile("release-stub/velmora"); }
inline const std::string& releaseCoreLibrary() { return builtFile("release-stub/libvelmora_core.so"); }

// The entries of a minimal installed program of one version, which starts and answers its version.
inline std::vector<TestEntry> programTree(const std::string& version) {
  return {
      {"./", TestEntry::Type::folder, "", 0755},
      {"./lib/velmora/", TestEntry::Type::folder, "", 0755},
      {"./lib/velmora/velmora", TestEntry::Type::file, releaseProgram(), 04755},
      {"./lib/velmora/VERSION", TestEntry::Type::file, version + "\n", 0644},
      {"./lib/velmora/version", TestEntry::Type::file, "build=" + version + "\n", 0644},
      {"./lib/velmora/libvelmora_core.so", TestEntry::Type::file, releaseCoreLibrary(), 0644},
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

// The names in a folder of versions, sorted, but for the lock file that stands for its lock (which
// stays, as a lock file does).
inline std::vector<std::string> installationNames(const std::filesystem::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.path().filename() != lockFileName) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace velmora::updates::testing
