#pragma once

#include <optional>
#include <string_view>

namespace velmora::commandbar {

// The symbols the panel and its rows choose among, by the shell's symbol names.
enum class Symbol { magnifyingGlass, lock, globe, chevron };

std::string_view symbolName(Symbol symbol);
// Nothing for a name that is not one of the four.
std::optional<Symbol> symbolNamed(std::string_view name);

}  // namespace velmora::commandbar
