/*
 * Checks dotted version texts and orders them number by number, so that "0.10" comes after "0.9".
 * compareBuildVersions checks nothing itself and relies on isBuildVersion having accepted both
 * texts.
 */
#include "shell/updates/engine/VersionOrder.hpp"

#include <cstdint>
#include <vector>

namespace velmora::updates {
namespace {

constexpr std::size_t mostParts = 6;
// Nine digits keep a number at 999,999,999 or below, which fits in 32 bits, so versionParts cannot
// overflow.
constexpr std::size_t mostDigits = 9;

std::vector<std::uint32_t> versionParts(std::string_view text) {
  std::vector<std::uint32_t> numbers;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c == '.') {
      numbers.push_back(value);
      value = 0;
    } else {
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
  }
  numbers.push_back(value);
  return numbers;
}

}  // namespace

bool isBuildVersion(std::string_view text) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    // An empty part refuses an empty text, "1..2" and "1.", where start reaches the end of the
    // text.
    if (part.empty() || part.size() > mostDigits) return false;
    if (part.size() > 1 && part.front() == '0') return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
    if (++count > mostParts) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

std::strong_ordering compareBuildVersions(std::string_view a, std::string_view b) {
  std::vector<std::uint32_t> left = versionParts(a);
  std::vector<std::uint32_t> right = versionParts(b);
  const std::size_t size = std::max(left.size(), right.size());
  left.resize(size, 0);
  right.resize(size, 0);
  // Lists of unequal length would put {1, 2} before {1, 2, 0}.
  return left <=> right;
}

}  // namespace velmora::updates
