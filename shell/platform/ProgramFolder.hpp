#pragma once

#include <filesystem>
#include <optional>

namespace velmora::platform {

// The folder that holds the running program's own executable, from the kernel's link to it (never
// from the environment or the command line, which whoever starts the program can set); none when
// it cannot be read. Files the build puts beside the program are found there.
std::optional<std::filesystem::path> programFolder();

}  // namespace velmora::platform
