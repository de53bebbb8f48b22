#pragma once

#include <string_view>

namespace velmora::base {

// The one rule for what the browser keeps as an address: an absolute URI (a scheme and what
// follows) as GLib parses it with its escapes left as written, holding no blank, control
// character or NUL unescaped. An escaped byte ("%00", "%20") is part of a valid address.
bool isAbsoluteAddress(std::string_view text);

}  // namespace velmora::base
