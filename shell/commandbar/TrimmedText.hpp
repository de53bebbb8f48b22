#pragma once

#include <string>
#include <string_view>

namespace velmora::commandbar {

// The text without white space and line breaks at either end (Unicode spaces, tabs, line and
// paragraph separators). Text that is not valid UTF-8 is only trimmed of ASCII white space.
std::string trimmedText(std::string_view text);

}  // namespace velmora::commandbar
