#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/platform/DirectoryFd.hpp"
#include "shell/platform/FolderEntries.hpp"

namespace velmora::downloads {

// The private folder one download is written into until it has finished. It is made with mode
// 0700 inside the destination folder, so nobody else can plant a name the engine writes through,
// and the finished file reaches its name by a rename on the same file system, never a copy. It is
// locked while it lives, so that the sweep of another run leaves it alone, and removed with
// whatever is in it when it goes. Nothing in it is ever reached through a link.
class DownloadWorkFolder {
 public:
  // The start of every such folder's name; hidden from file listings.
  static constexpr std::string_view namePrefix = ".velmora-downloads-";
  // The name the engine writes under: short, so that the engine's own suffixes always fit.
  static constexpr std::string_view fileName = "download";

  // Makes a new folder inside `destination`; errors are errno values.
  static std::expected<DownloadWorkFolder, int> make(const std::filesystem::path& destination);

  DownloadWorkFolder(DownloadWorkFolder&&) noexcept = default;
  DownloadWorkFolder& operator=(DownloadWorkFolder&&) noexcept;
  DownloadWorkFolder(const DownloadWorkFolder&) = delete;
  DownloadWorkFolder& operator=(const DownloadWorkFolder&) = delete;
  ~DownloadWorkFolder();

  // Where the engine writes the file.
  std::filesystem::path file() const;
  // The size of the written file, when it is there as a plain file.
  std::optional<std::uint64_t> writtenSize() const;
  // Moves the written file to `name` in the destination folder, never replacing what is there:
  // 0, EEXIST when the name is taken, or another errno value.
  int moveTo(const std::string& name, platform::NoReplaceMove first = platform::NoReplaceMove::renameFlag) const;

  // Removes the private folders in `destination` that no live download holds: those a crash left
  // behind. Answers how many went.
  static int sweepStale(const std::filesystem::path& destination);

 private:
  DownloadWorkFolder(std::filesystem::path destination, platform::DirectoryFd destinationFd, std::string name,
                     platform::DirectoryFd fd);
  void remove();

  std::filesystem::path destination_;
  platform::DirectoryFd destinationFd_;
  std::string name_;
  platform::DirectoryFd fd_;
};

}  // namespace velmora::downloads
