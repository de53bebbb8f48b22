#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "interface/types/AddressRecords.hpp"

// The six web search engines the settings offer and the search addresses they take.
namespace velmora_core::command_bar {

// The engines in settings order, each with the id stored in the settings and its shown name.
std::vector<velmora_interface::SearchEngineInfo> search_engines();

// The engine with exactly this id; any other text, the empty one included, is Google.
velmora_interface::SearchEngine search_engine(std::string_view id);

// The engine's address for a search of the text.
std::string search_address(velmora_interface::SearchEngine engine, std::string_view text);

// Form encoding: ASCII letters, digits and "-._~" stay, a space becomes "+", every other byte %XX.
std::string form_encode(std::string_view text);

}  // namespace velmora_core::command_bar
