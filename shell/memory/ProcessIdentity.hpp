#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::memory {

// How a web process names itself from inside the engine's sandbox: its pid namespace (the inode of
// /proc/self/ns/pid) and its process id as that namespace numbers it. The sandbox gives each web
// process a pid namespace of its own, so its getpid() is not the number the browser sees; the
// browser finds the process among its own descendants instead (see matchReportedProcess).
struct ProcessIdentity {
  std::uint64_t pidNamespace = 0;
  std::int32_t pidInNamespace = 0;
  bool operator==(const ProcessIdentity&) const = default;
};

// The namespace inode from the text of a /proc/<pid>/ns/pid link, "pid:[4026531836]"; none for
// any other text.
inline std::optional<std::uint64_t> pidNamespaceFromLink(std::string_view link) {
  constexpr std::string_view prefix = "pid:[";
  if (!link.starts_with(prefix) || !link.ends_with(']')) return std::nullopt;
  std::string_view digits = link.substr(prefix.size(), link.size() - prefix.size() - 1);
  std::uint64_t inode = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), inode);
  if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() || inode == 0) return std::nullopt;
  return inode;
}

}  // namespace velmora::memory
