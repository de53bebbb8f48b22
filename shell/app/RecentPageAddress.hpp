#pragma once

#include <optional>
#include <string_view>

#include "shell/browser/Url.hpp"

namespace velmora::app {

// The address a recent-page item opens: only an absolute address in a scheme the browser navigates
// to (http, https, file, velmora), so a stored "javascript:" text never runs in a page.
std::optional<browser::Url> recentPageAddress(std::string_view text);

}  // namespace velmora::app
