/*
 * Turns the core's reading of typed text into an address, a search or nothing.
 */
#include "shell/commandbar/TypedText.hpp"

#include "shell/base/AbsoluteAddress.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::commandbar {

namespace vi = velmora_interface;

TypedText TypedText::classify(std::string_view text, vi::SearchEngine engine) {
  const vi::CommandText answer = core::commandText(text, engine);
  // An answer that fails the absolute address check falls through to the empty result at the end,
  // so an Address or Search returned here has passed it.
  if (const auto* address = std::get_if<vi::CommandText::Address>(&answer.value)) {
    if (base::isAbsoluteAddress(address->url)) return TypedText{Address{address->url}};
  } else if (const auto* search = std::get_if<vi::CommandText::Search>(&answer.value)) {
    if (base::isAbsoluteAddress(search->url)) return TypedText{Search{search->url}};
  }
  return TypedText{};
}

}  // namespace velmora::commandbar
