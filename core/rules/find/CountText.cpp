/*
 * Inserts the commas while copying decimal digits from the left.
 */
#include "core/rules/find/CountText.hpp"

namespace velmora_core::find {

std::string count_text(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t fromRight = digits.size() - i;
    // For 1000, i = 1 leaves three digits, so a comma goes before the first 0.
    if (i > 0 && fromRight % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace velmora_core::find
