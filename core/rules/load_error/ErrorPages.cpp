#include "core/rules/load_error/ErrorPages.hpp"

#include <fmt/format.h>

#include "core/rules/address/WebAddress.hpp"

namespace velmora_core::load_error {

namespace vi = velmora_interface;

namespace {

constexpr std::string_view urlDomain = "NSURLErrorDomain";
constexpr std::string_view engineDomain = "WKErrorDomain";
constexpr std::string_view legacyEngineDomain = "WebKitErrorDomain";
constexpr std::int64_t restrictedPort = 103;
// The browser's own failures: a load its page's process never began, asked twice.
constexpr std::string_view ownDomain = "VelmoraErrorDomain";
constexpr std::int64_t loadNotStarted = 1;

// Failures that are not the page's fault and show nothing: a cancelled load, a content process
// that ended or a view that went away (the stopped page covers those), a navigation the engine
// handed elsewhere.
bool showsNoPage(std::string_view domain, std::int64_t code) {
  if (domain == engineDomain) return code == 2 || code == 3;
  if (domain == legacyEngineDomain) return code == 101 || code == 102 || code == 204;
  if (domain == urlDomain) return code == -999;
  return false;
}

vi::ErrorKind kindOf(std::string_view domain, std::int64_t code) {
  if (domain != urlDomain) return vi::ErrorKind::failed;
  switch (code) {
    case -1020:
    case -1019:
    case -1018:
    case -1009:
      return vi::ErrorKind::noConnection;
    case -1006:
    case -1003:
      return vi::ErrorKind::notFound;
    case -1005:
    case -1004:
    case -1001:
      return vi::ErrorKind::noResponse;
    case -1204:
    case -1203:
    case -1202:
    case -1201:
      return vi::ErrorKind::notPrivate;
    default:
      return vi::ErrorKind::failed;
  }
}

// The host of the address, or the whole address when it has none.
std::string_view siteOf(std::string_view url) {
  const auto parts = address::split_web_address(url);
  return parts ? parts->host : url;
}

}  // namespace

vi::ErrorPageRecord retry_page(vi::ErrorKind kind, std::string status, std::string heading, std::string line) {
  return {kind,
          vi::ErrorTone::warn,
          std::move(status),
          std::move(heading),
          std::move(line),
          {{vi::ErrorAction::tryAgain, "Try again"}}};
}

std::optional<vi::ErrorPageRecord> error_page(std::string_view domain, std::int64_t code, std::string_view url) {
  if (showsNoPage(domain, code)) return std::nullopt;
  const std::string_view site = siteOf(url);
  // The engine never opens ports that belong to other services (mail, file sharing and the like),
  // so that a page cannot make the browser speak to them; its bare code would tell the user nothing.
  if (domain == legacyEngineDomain && code == restrictedPort) {
    return retry_page(vi::ErrorKind::failed, "Page didn't load", fmt::format("Velmora can't open {}", site),
                      "Velmora doesn't open this port, to keep you safe: it's meant for services other than web "
                      "pages. Check the address, then try again.");
  }
  // No request left the browser: the site is not to blame, and the address may be right.
  if (domain == ownDomain && code == loadNotStarted) {
    return retry_page(vi::ErrorKind::failed, "Page didn't load", fmt::format("Velmora didn't load {}", site),
                      "The page never started loading, so the site wasn't asked. Try again in a moment.");
  }
  switch (kindOf(domain, code)) {
    case vi::ErrorKind::noConnection:
      return retry_page(vi::ErrorKind::noConnection, "No connection", fmt::format("Velmora can't reach {}", site),
                        "Your computer isn't connected to the internet. Check the connection, then try again.");
    case vi::ErrorKind::notFound:
      return retry_page(vi::ErrorKind::notFound, "Site not found", fmt::format("Velmora can't find {}", site),
                        "No site answers to this address. Check it for typing mistakes, then try again.");
    case vi::ErrorKind::noResponse:
      return retry_page(vi::ErrorKind::noResponse, "No response", fmt::format("Velmora can't reach {}", site),
                        "The site didn't answer. It may be down or busy, so try again in a moment.");
    case vi::ErrorKind::notPrivate:
      return vi::ErrorPageRecord{
          vi::ErrorKind::notPrivate,
          vi::ErrorTone::danger,
          "Not private",
          fmt::format("Velmora can't confirm this is {}", site),
          "The site's certificate isn't valid, so someone else could be reading what you send. Velmora has not "
          "loaded the page.",
          {{vi::ErrorAction::goBack, "Go back"}, {vi::ErrorAction::showDetails, "Show details"}}};
    default: {
      const bool engine = domain == engineDomain || domain == legacyEngineDomain;
      const std::string codeText = (engine ? "WebKit error " : "error ") + std::to_string(code);
      return retry_page(vi::ErrorKind::failed, "Page didn't load", fmt::format("Velmora can't open {}", site),
                        fmt::format("The page didn't load ({}). Check the address, then try again.", codeText));
    }
  }
}

vi::ErrorPageRecord stopped_page() {
  return {vi::ErrorKind::stopped,
          vi::ErrorTone::warn,
          "Page stopped",
          "This page stopped working",
          "Velmora closed it. Your other tabs are not affected.",
          {{vi::ErrorAction::reloadPage, "Reload page"}}};
}

}  // namespace velmora_core::load_error
