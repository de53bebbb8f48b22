#pragma once

#include <filesystem>
#include <string_view>

namespace velmora::testsupport {

// The source tree the test program was built from, wherever the program runs from and whoever
// starts it (ctest or a developer running the program whole).
std::filesystem::path sourceFolder();

// Where a test saves a picture of what it showed: a folder of the build's own, made on first use,
// so that no test leaves a picture in the folder it was started from.
std::filesystem::path picturePath(std::string_view name);

}  // namespace velmora::testsupport
