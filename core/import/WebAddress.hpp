#pragma once

#include <string_view>

namespace velmora_import {

// Whether an address read from another browser is a web address that may become a tab: an
// "http://" or "https://" prefix (ASCII letters in any case) followed by at least one byte. The
// address is neither trimmed nor changed.
bool is_web_address(std::string_view address);

}  // namespace velmora_import
