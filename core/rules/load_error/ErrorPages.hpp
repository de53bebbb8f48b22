#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interface/types/PageRecords.hpp"

// The browser's own page shown in place of a page that failed to load or whose process stopped.
namespace velmora_core::load_error {

// The page for a load failure given as the platform's error domain and code, or nothing when the
// failure shows no page (a cancelled load, an ended content process).
std::optional<velmora_interface::ErrorPageRecord> error_page(std::string_view domain, std::int64_t code,
                                                             std::string_view url);

// The page for a tab whose page process stopped.
velmora_interface::ErrorPageRecord stopped_page();

// A warning page with the one button "Try again".
velmora_interface::ErrorPageRecord retry_page(velmora_interface::ErrorKind kind, std::string status,
                                              std::string heading, std::string line);

}  // namespace velmora_core::load_error
