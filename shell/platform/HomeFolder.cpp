/*
 * Looks the user up in the password database with a buffer that grows on demand, and falls back to
 * GLib's answer.
 */
#include "shell/platform/HomeFolder.hpp"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace velmora::platform {

std::filesystem::path realHomeFolder() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the buffer was too small: 16384 bytes become 32768 and so on, until 1 MiB is
  // reached.
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < 1024 * 1024) {
    buffer.resize(buffer.size() * 2);
  }
  if (found && found->pw_dir && found->pw_dir[0] == '/') return std::filesystem::path(found->pw_dir);
  return std::filesystem::path(g_get_home_dir());
}

}  // namespace velmora::platform
