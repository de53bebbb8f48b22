/*
 * Picks the label by testing for no match first, then for too many, and only then for a usable
 * place.
 */
#include "core/rules/find/FindLabel.hpp"

#include "core/rules/find/CountText.hpp"

namespace velmora_core::find {

std::uint32_t find_count_limit() { return kCountLimit; }

std::optional<std::string> find_label(bool found, std::optional<std::uint32_t> place, std::uint32_t total,
                                      bool overLimit) {
  if (!found) return "No matches";
  if (overLimit) return "More than " + count_text(kCountLimit);
  // Places count from 1, so 0 or a place above total gives no label.
  if (place && *place >= 1 && *place <= total) return count_text(*place) + " of " + count_text(total);
  return std::nullopt;
}

}  // namespace velmora_core::find
