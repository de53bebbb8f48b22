#include "tests/support/TestFolders.hpp"

namespace velmora::testsupport {

// Both folders are compiled into this one source only (see its CMakeLists.txt): an absolute path in
// a definition every source sees would keep the compiler cache from sharing objects between
// checkouts.
std::filesystem::path sourceFolder() { return VELMORA_SOURCE_FOLDER; }

std::filesystem::path picturePath(std::string_view name) {
  const std::filesystem::path folder = VELMORA_PICTURE_FOLDER;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / name;
}

}  // namespace velmora::testsupport
