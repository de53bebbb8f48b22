#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interface/types/PageRequestRecords.hpp"

// What happens to links: clicked in a page, owned by another application, or handed over by one;
// and the settings line that says whether Velmora is the default browser.
namespace velmora_core::links {

// How a click on a link in a page opens: as the page asks, in a new tab in front or behind, or as
// a download.
velmora_interface::LinkOpening link_opening(const velmora_interface::LinkClick& click);

// Whether the browser shows the scheme itself or another application handles it.
velmora_interface::LinkTarget link_target(std::string_view scheme);

// Whether a link for another application opens there at once, is asked about first, or is dropped.
velmora_interface::AppLink app_link(std::string_view scheme, bool clicked, bool declined);

// The question asked before a page opens a link in another application.
velmora_interface::AppLinkWordsRecord app_link_words(std::string_view scheme, std::string_view host, std::uint16_t port,
                                                     std::string_view app);

// How a link handed over by another application opens.
velmora_interface::IncomingLink incoming_link(std::string_view url);

std::string default_browser_line(bool isDefault, const std::optional<std::string>& current);

}  // namespace velmora_core::links
