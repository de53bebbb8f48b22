#include "core/rules/download/DownloadFileName.hpp"

#include <fmt/format.h>

#include "core/rules/text/Text.hpp"

namespace velmora_core::download {

namespace {

constexpr std::size_t longestName = 255;

std::string cleaned(std::string_view suggested) {
  std::string out;
  for (char32_t c : text::scalars(suggested)) {
    // Embedding, override and isolate controls can make "exe.pdf" read as something else.
    if (text::isControl(c) || text::isBidiControl(c)) continue;
    if (c == U'/' || c == U':') c = U'-';
    text::appendUtf8(out, c);
  }
  return out;
}

std::string_view trimmedOfDotsAndSpaces(std::string_view name) {
  const std::size_t first = name.find_first_not_of(". ");
  if (first == std::string_view::npos) return {};
  const std::size_t last = name.find_last_not_of(". ");
  return name.substr(first, last - first + 1);
}

// The longest start of a UTF-8 text that fits in the limit without splitting a character.
std::string_view cutToBytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

std::string download_file_name(std::string_view suggested, std::uint32_t attempt) {
  const std::string clean = cleaned(suggested);
  std::string_view name = trimmedOfDotsAndSpaces(clean);
  if (name.empty()) name = "download";

  const std::string suffix = attempt <= 1 ? std::string() : fmt::format(" {}", attempt);

  std::string_view stem = name;
  std::string_view extension;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && suffix.size() + (name.size() - dot) <= longestName - 1) {
    stem = name.substr(0, dot);
    extension = name.substr(dot);
  }

  std::string_view cut = cutToBytes(stem, longestName - extension.size() - suffix.size());
  if (cut.empty()) {
    // A long extension would leave no stem and make a hidden file: keep the name whole instead.
    extension = {};
    cut = cutToBytes(name, longestName - suffix.size());
  }

  std::string result(cut);
  result += suffix;
  result += extension;
  return result;
}

}  // namespace velmora_core::download
