#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/PageRecords.hpp"

// The words of the downloads list, the downloads row and the quit question.
namespace velmora_core::download {

// A byte count in decimal units, halves rounded up ("Zero bytes", "999 bytes", "1.05 GB").
std::string download_size(std::uint64_t bytes);

// The status line under a download's name ("1.2 MB of 15 MB", "Stopped · files.test").
std::string download_line(velmora_interface::DownloadState state, std::uint64_t received,
                          std::optional<std::uint64_t> expected, std::string_view host);

// Whether a Content-Disposition value asks for the response to be saved.
bool is_attachment(std::string_view contentDisposition);

velmora_interface::QuitQuestion quit_question(std::uint32_t running);

velmora_interface::DownloadsSummary downloads_summary(const std::vector<velmora_interface::DownloadProgress>& running);

}  // namespace velmora_core::download
