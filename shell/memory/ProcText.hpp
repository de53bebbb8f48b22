#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace velmora::memory {

// The text after "Key:" on the line of a /proc text file that starts with it, without surrounding
// blanks; none when no line has the key.
std::optional<std::string_view> procField(std::string_view text, std::string_view key);

// The whole number at the start of `text`; none when it does not start with one.
template <typename Number>
std::optional<Number> leadingNumber(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end == text.data()) return std::nullopt;
  return value;
}

}  // namespace velmora::memory
