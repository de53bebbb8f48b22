#pragma once

#include <cstdint>
#include <filesystem>
#include <interface/types/PageRecords.hpp>
#include <optional>
#include <string>

namespace velmora::downloads {

using DownloadState = velmora_interface::DownloadState;

// One download of the list, newest first in the list.
struct DownloadItem {
  int id = 0;
  std::string name;
  std::filesystem::path file;
  std::string host;
  DownloadState state = DownloadState::running;
  std::uint64_t received = 0;
  std::optional<std::uint64_t> expected;

  friend bool operator==(const DownloadItem&, const DownloadItem&) = default;
};

}  // namespace velmora::downloads
