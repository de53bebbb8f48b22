#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::updates {

// The longest display version the updater shows.
inline constexpr std::size_t longestShownVersion = 32;
// The longest build label a shown display version may add to its number, parentheses aside.
inline constexpr std::size_t longestBuildLabel = 10;

// Whether a display version from the feed may be shown as it stands for an update of
// `buildVersion`: at most `longestShownVersion` ASCII characters that begin with the version's
// number (its dotted parts, or the first of them: "2.1" for 2.1.0) and add at most a short build
// label after a space, "-" or "+": one or two words of letters, digits, ".", "-" and "+", at most
// `longestBuildLabel` characters, in parentheses or not ("2.1 (345)", "2.1 beta 2", "2.1-rc1").
// The feed is not signed until its archive is downloaded, so anything else (a sentence, a line
// break, a telephone number, another number than the version's) is no version and is not shown.
bool isShowableVersion(std::string_view text, std::string_view buildVersion);

}  // namespace velmora::updates
