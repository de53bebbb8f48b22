/*
 * Adds the bracketed key only when both name and key have text; an empty name gives an empty
 * tooltip.
 */
#include "shell/kit/ControlTooltip.hpp"

namespace velmora::kit {

std::string controlTooltip(std::string_view name, std::optional<std::string_view> key) {
  std::string text(name);
  if (key && !key->empty() && !text.empty()) {
    text += " (";
    text += *key;
    text += ")";
  }
  return text;
}

}  // namespace velmora::kit
