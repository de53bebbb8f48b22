/*
 * Converts symbols to names and back; the way back compares against symbolName, so each name is
 * written only once.
 */
#include "shell/commandbar/Symbol.hpp"

namespace velmora::commandbar {

std::string_view symbolName(Symbol symbol) {
  switch (symbol) {
    case Symbol::magnifyingGlass:
      return "magnifyingglass";
    case Symbol::lock:
      return "lock";
    case Symbol::globe:
      return "globe";
    case Symbol::chevron:
      return "chevron.right";
  }
  return {};
}

std::optional<Symbol> symbolNamed(std::string_view name) {
  // A new symbol has to join this list too, or its name is not found.
  for (const Symbol symbol : {Symbol::magnifyingGlass, Symbol::lock, Symbol::globe, Symbol::chevron}) {
    if (symbolName(symbol) == name) return symbol;
  }
  return std::nullopt;
}

}  // namespace velmora::commandbar
