/*
 * Sorts links by who should handle them and words the related texts. For a click in a page,
 * link_opening reads the keys and buttons held. link_target separates page schemes from those of
 * other applications, for which app_link decides and app_link_words phrases the question.
 * incoming_link covers the opposite direction.
 */
#include "core/rules/links/LinkRules.hpp"

#include <fmt/format.h>

#include <array>

#include "core/rules/address/WebAddress.hpp"
#include "core/rules/page_dialogs/PageDialogs.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::links {

namespace vi = velmora_interface;

namespace {

// Schemes the browser shows as pages; the empty scheme is a relative link.
constexpr std::array<std::string_view, 9> pageSchemes{"",     "http", "https",      "about",  "blob",
                                                      "data", "file", "javascript", "velmora"};

}  // namespace

vi::LinkOpening link_opening(const vi::LinkClick& click) {
  // Held keys change nothing unless the click is on a link with a web address.
  if (!click.link || !click.webAddress) return vi::LinkOpening::asAsked;
  // Tested before Option, so Command with Option opens a tab rather than downloading. Shift brings
  // that tab to the front.
  if (click.command || click.middleButton) return click.shift ? vi::LinkOpening::newTab : vi::LinkOpening::newTabBehind;
  if (click.option) return vi::LinkOpening::download;
  return vi::LinkOpening::asAsked;
}

vi::LinkTarget link_target(std::string_view scheme) {
  for (const std::string_view page : pageSchemes) {
    if (text::asciiEqualIgnoringCase(scheme, page)) return vi::LinkTarget::page;
  }
  // Any scheme outside the list belongs to another application, so a new page scheme must be added
  // there.
  return vi::LinkTarget::app;
}

vi::AppLink app_link(std::string_view scheme, bool clicked, bool declined) {
  // Comes first so that a declined link is dropped even when it is a clicked "mailto".
  if (declined) return vi::AppLink::drop;
  // A clicked e-mail link opens the mail application without asking.
  if (clicked && text::asciiEqualIgnoringCase(scheme, "mailto")) return vi::AppLink::open;
  return vi::AppLink::ask;
}

vi::AppLinkWordsRecord app_link_words(std::string_view scheme, std::string_view host, std::uint16_t port,
                                      std::string_view app) {
  const std::string origin = page_dialogs::page_origin(scheme, host, port).value_or("This page");
  return {fmt::format("Open {}?", app), fmt::format("{} wants to open a link in {}.", origin, app),
          fmt::format("Open {}", app), "Cancel"};
}

vi::IncomingLink incoming_link(std::string_view url) {
  if (address::split_web_address(url) || text::asciiEqualIgnoringCase(url, "about:blank")) return vi::IncomingLink::web;
  const std::size_t colon = url.find(':');
  // Without the npos test, substr would return the whole text and a bare "file" would pass as a
  // file address.
  if (colon != std::string_view::npos && text::asciiEqualIgnoringCase(url.substr(0, colon), "file")) {
    return vi::IncomingLink::file;
  }
  return vi::IncomingLink::ignore;
}

std::string default_browser_line(bool isDefault, const std::optional<std::string>& current) {
  if (isDefault) return "Velmora is the default. Links from other apps open in Velmora.";
  // The current browser is named only when one is given.
  if (current) return "Velmora is not the default. Links from other apps open in " + *current + ".";
  return "Velmora is not the default.";
}

}  // namespace velmora_core::links
