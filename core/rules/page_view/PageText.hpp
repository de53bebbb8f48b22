#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "interface/types/AddressRecords.hpp"

// The name offered for a saved page, and the search for words selected in a page.
namespace velmora_core::page_view {

// "{title or host or Page}.mhtml", without "/", ":" or control characters, at most 200 characters
// before the suffix.
std::string saved_page_name(std::string_view title, std::string_view host);

// The engine's search address for the selected words joined by single spaces (at most 1000
// characters), or none when no words are selected.
std::optional<std::string> selection_search(std::string_view words, velmora_interface::SearchEngine engine);

}  // namespace velmora_core::page_view
