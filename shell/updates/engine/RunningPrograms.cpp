/*
 * Tells from process ids, in file names and in /proc, whether a process still exists or runs a
 * program from a given folder. The name parser also serves the /proc scan, with an empty prefix.
 * Nothing is cached, so an answer holds only for the moment it is given.
 */
#include "shell/updates/engine/RunningPrograms.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

namespace velmora::updates {

std::optional<pid_t> ownerInName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  digits = digits.substr(0, digits.find('-'));
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // The whole piece must be a plain number: after prefix "a-", "a-42-x" gives 42, while "a-042",
  // "a-4x" and an overflowing number give none.
  if (digits.empty() || digits.front() == '0' || error != std::errc() || end != digits.data() + digits.size() ||
      pid <= 0)
    return std::nullopt;
  return pid;
}

// Signal 0 only probes. EPERM means the process exists, and ids of 0 or below would address
// process groups.
bool processEnded(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

bool programRunsFrom(const std::filesystem::path& folder, pid_t except) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error) return false;
  // The closing slash keeps /v/1 from matching a program in /v/10.
  const std::string inside = real.string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    const std::optional<pid_t> pid = ownerInName(name, "");
    if (!pid || *pid == except) continue;
    // Another user's processes cannot be read, and cannot run from this user's folder either.
    std::error_code unreadable;
    const std::string program = std::filesystem::read_symlink(entry.path() / "exe", unreadable).string();
    if (!unreadable && program.starts_with(inside)) return true;
  }
  return false;
}

}  // namespace velmora::updates
