/*
 * Reads the /proc/self/exe link and answers its target's parent folder, or nothing when the target
 * isn't an absolute path.
 */
#include "shell/platform/ProgramFolder.hpp"

#include <system_error>

namespace velmora::platform {

std::optional<std::filesystem::path> programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) return std::nullopt;
  return program.parent_path();
}

}  // namespace velmora::platform
