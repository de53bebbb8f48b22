#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::updates {

// The longest display version the updater shows.
inline constexpr std::size_t longestShownVersion = 32;

// Whether a display version from the feed may be shown as it stands: one line of at most
// `longestShownVersion` characters, each an ASCII letter or digit, a dot, a space, "-", "+", "(" or
// ")". The feed is not signed until its archive is downloaded, so anything else (a sentence, a
// line break, a telephone number with a colon before it) is no version and is not shown.
bool isShowableVersion(std::string_view text);

}  // namespace velmora::updates
