#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::browser {

using Bytes = std::vector<std::uint8_t>;

// What a resting or waking tab keeps of its page: the web view's interaction state and a JPEG
// image of how the page looked.
struct RestedPage {
  std::optional<Bytes> state;
  std::optional<Bytes> snapshot;
  friend bool operator==(const RestedPage&, const RestedPage&) = default;
};

}  // namespace velmora::browser
