#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"

// The words of the questions a page makes the browser ask: JavaScript dialogs, file uploads and
// HTTP sign-in, and whether a sign-in demand is shown at all.
namespace velmora_core::page_dialogs {

// How a dialog names the page: its site key without "scheme://" ("localhost:8080", "[::1]");
// none when the host is empty.
std::optional<std::string> page_origin(std::string_view scheme, std::string_view host, std::uint16_t port);

velmora_interface::DialogWordsRecord dialog_words(velmora_interface::DialogKind kind, std::string_view scheme,
                                                  std::string_view host, std::uint16_t port, std::string_view message,
                                                  bool offersBlock);

velmora_interface::UploadWordsRecord upload_words(std::string_view scheme, std::string_view host, std::uint16_t port,
                                                  bool multiple, bool folder);

velmora_interface::SignInWordsRecord sign_in_words(std::string_view scheme, std::string_view host, std::uint16_t port,
                                                   bool failedBefore);

// Only a page's own sites may ask for a name and password; other demands get none, unseen.
velmora_interface::SignInDecision sign_in_decision(velmora_interface::ChallengeMethod method, bool proxy,
                                                   std::string_view challengeSite,
                                                   const std::vector<std::string>& pageSites);

}  // namespace velmora_core::page_dialogs
