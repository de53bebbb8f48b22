/*
 * Turns one DownloadItem into what its row shows: the core's status text, and a bar fraction that
 * barPercent() takes.
 */
#include "shell/downloads/DownloadRowFigures.hpp"

#include <algorithm>
#include <cmath>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::downloads {

std::string statusLine(const DownloadItem& item) {
  return core::downloadLine(item.state, item.received, item.expected, item.host);
}

std::optional<double> barFraction(const DownloadItem& item) {
  if (!item.expected || *item.expected < 1) return std::nullopt;
  // Receiving more than expected still gives 1.0.
  return std::min(1.0, static_cast<double>(item.received) / static_cast<double>(*item.expected));
}

std::optional<int> barPercent(std::optional<double> fraction) {
  if (!fraction) return std::nullopt;
  // With 1,999 of 2,000 bytes, 0.9995 becomes 99.
  return static_cast<int>(std::floor(std::clamp(*fraction, 0.0, 1.0) * 100));
}

}  // namespace velmora::downloads
