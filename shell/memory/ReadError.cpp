/*
 * Copies strerror's text into a string at once, as later calls may overwrite it.
 */
#include "shell/memory/ReadError.hpp"

#include <cstring>

namespace velmora::memory {

std::string errnoDetail(int code) { return std::string(std::strerror(code)) + " (errno " + std::to_string(code) + ")"; }

}  // namespace velmora::memory
