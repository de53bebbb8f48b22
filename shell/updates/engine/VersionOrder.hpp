#pragma once

#include <compare>
#include <string_view>

namespace velmora::updates {

// A build version is one to six dotted decimal numbers ("0.2.0", "12"), each of one to nine digits
// without leading zeros (a lone "0" is fine). Such a text is also a safe folder name.
bool isBuildVersion(std::string_view text);

// Orders two build versions number by number; missing numbers count as 0, so "1.2" equals "1.2.0".
// Both must be build versions.
std::strong_ordering compareBuildVersions(std::string_view a, std::string_view b);

}  // namespace velmora::updates
