#pragma once

#include <optional>
#include <string>

#include "shell/downloads/DownloadItem.hpp"

namespace velmora::downloads {

// The status line under a download's name, worded by the core: the sizes while it runs, the size
// once finished, "Stopped", "Failed" or "Moved or deleted" with the host after the end.
std::string statusLine(const DownloadItem& item);

// The part of the expected size received, 0 to 1; none while the expected size is unknown or below 1.
std::optional<double> barFraction(const DownloadItem& item);

// The whole percentage a progress bar reports to assistive technology, rounded down; none without a
// fraction.
std::optional<int> barPercent(std::optional<double> fraction);

}  // namespace velmora::downloads
