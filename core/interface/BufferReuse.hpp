#pragma once

#include <cstddef>

#include "interface/abi/CoreAbi.hpp"

namespace velmora_core::exporting {

// New memory for a buffer of `size` (not 0) bytes, their values unspecified, released as every
// buffer is. Its capacity may be larger than asked when the memory of a large buffer released
// before serves again.
CoreBuffer newMemory(std::size_t size);

}  // namespace velmora_core::exporting
