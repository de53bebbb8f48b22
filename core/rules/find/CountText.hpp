#pragma once

#include <cstdint>
#include <string>

namespace velmora_core::find {

// A count in decimal digits with "," before every group of three from the right: "999", "1,000",
// "4,294,967,295". Shared by every wording that shows a count.
std::string count_text(std::uint64_t count);

}  // namespace velmora_core::find
