#pragma once

#include <optional>
#include <string>

namespace velmora::privacy {

// The one-line summary of how many sites keep data, and the byte figure in it when there is one.
struct SiteDataSummary {
  std::string text;
  std::optional<std::string> figure;

  friend bool operator==(const SiteDataSummary&, const SiteDataSummary&) = default;
};

}  // namespace velmora::privacy
