/*
 * Decides what typed text means: the address resolver is asked first, and whatever it doesn't turn
 * into an address to load becomes a web search. Both get the trimmed text, so surrounding white
 * space never reaches the search address.
 */
#include "core/rules/command_bar/CommandText.hpp"

#include "core/rules/address/ResolveAddress.hpp"
#include "core/rules/command_bar/SearchEngines.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::command_bar {

namespace vi = velmora_interface;

vi::CommandText command_text(std::string_view input, vi::SearchEngine engine) {
  const std::string trimmed = text::trimWhiteSpace(input);
  if (trimmed.empty()) return {vi::CommandText::Empty{}};
  vi::ResolvedAddress resolved = address::resolve_address(trimmed);
  if (auto* load = std::get_if<vi::ResolvedAddress::Load>(&resolved.value)) {
    return {vi::CommandText::Address{std::move(load->url)}};
  }
  return {vi::CommandText::Search{search_address(engine, trimmed)}};
}

}  // namespace velmora_core::command_bar
