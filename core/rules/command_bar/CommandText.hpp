#pragma once

#include <string_view>

#include "interface/types/AddressRecords.hpp"

namespace velmora_core::command_bar {

// What Return does with the command bar's text: nothing, load an address, or search for it.
velmora_interface::CommandText command_text(std::string_view input, velmora_interface::SearchEngine engine);

}  // namespace velmora_core::command_bar
