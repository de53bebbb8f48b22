#pragma once

#include <optional>
#include <string>
#include <string_view>

// The site of an address for the command bar's history of the current site: the host of an http
// or https address without a leading "www.", ASCII-lower-cased, port attached.
namespace velmora_core::command_bar {

std::optional<std::string> site_of(std::string_view url);

// Whether the address belongs to the site, ignoring ASCII case. An empty site matches nothing.
bool is_same_site(std::string_view site, std::string_view url);

// Whether the address has a site at all.
bool command_bar_has_site(std::string_view url);

}  // namespace velmora_core::command_bar
