#pragma once

#include <string_view>

namespace velmora {

// Stops the program at once with a message on standard error. Used where the interface with the
// core is broken beyond recovery; nothing after it runs.
[[noreturn]] void fatalStop(std::string_view message);

}  // namespace velmora
