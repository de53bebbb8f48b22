/*
 * Scans line by line and returns a view into the caller's text, so that text must outlive the
 * result.
 */
#include "shell/memory/ProcText.hpp"

namespace velmora::memory {

std::optional<std::string_view> procField(std::string_view text, std::string_view key) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // The colon must follow the key directly, so "Rss" does not match "RssAnon:"; the size check
    // keeps that index within the line.
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':') {
      std::string_view value = line.substr(key.size() + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
      return value;
    }
    at = end + 1;
  }
  return std::nullopt;
}

}  // namespace velmora::memory
