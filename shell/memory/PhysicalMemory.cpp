/*
 * Works out how much memory the budget may count on, by starting from the physical size and
 * lowering it to the smallest numeric limit found on the way from the cgroup root down to the
 * process's own group. Files that cannot be read and limits that are not numbers leave the figure
 * as it is.
 */
#include "shell/memory/PhysicalMemory.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::memory {
namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::uint64_t> cgroupLimit(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  std::uint64_t bytes = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  // The number must fill the whole text: "max", "512M", an empty text and a value too large for 64
  // bits all give none.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return bytes;
}

std::uint64_t budgetMemory(std::uint64_t physical, std::string_view procSelfCgroup,
                           const std::filesystem::path& cgroupRoot) {
  // cgroup v2 lists the process's group on the line "0::/path".
  std::size_t at = 0;
  while (at < procSelfCgroup.size()) {
    std::size_t end = procSelfCgroup.find('\n', at);
    if (end == std::string_view::npos) end = procSelfCgroup.size();
    std::string_view line = procSelfCgroup.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with("0::/")) continue;
    // Dropping four characters takes the leading slash too, so "0::/a/b" gives the relative "a/b";
    // appending an absolute path would replace `cgroupRoot`.
    std::filesystem::path group(std::string(line.substr(4)));
    // A path that climbs out of the hierarchy is not one the kernel writes; ignore it.
    if (group.lexically_normal().string().starts_with("..")) break;
    // A limit set on any enclosing group applies too: take the smallest numeric one.
    std::filesystem::path folder = cgroupRoot;
    auto limitAt = [&](const std::filesystem::path& at) {
      if (auto text = readText(at / "memory.max"))
        if (auto limit = cgroupLimit(*text)) physical = std::min(physical, *limit);
    };
    // For "a/b" this reads the root's limit, then those of "a" and "a/b".
    limitAt(folder);
    for (const auto& part : group.lexically_normal()) {
      if (part.empty() || part == ".") continue;
      folder /= part;
      limitAt(folder);
    }
    break;
  }
  return physical;
}

std::uint64_t systemBudgetMemory() {
  long pages = ::sysconf(_SC_PHYS_PAGES);
  long pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf returns -1 on failure, which the cast would turn into a huge size; 0 is used instead.
  std::uint64_t physical =
      pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
  return budgetMemory(physical, readText("/proc/self/cgroup").value_or(""), "/sys/fs/cgroup");
}

}  // namespace velmora::memory
