#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora_core::download {

// A file name that is safe to create from the name a page or server suggests: no "/", NUL,
// control or bidirectional-override characters, never hidden, never "." or "..", at most 255
// bytes, and numbered from attempt 2 on ("report 2.pdf").
std::string download_file_name(std::string_view suggested, std::uint32_t attempt);

}  // namespace velmora_core::download
