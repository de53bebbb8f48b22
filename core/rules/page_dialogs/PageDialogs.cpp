/*
 * Words the questions that a page makes the browser ask, and decides how a sign-in demand is
 * answered. The dialog, upload and sign-in texts name the page through page_origin and fall back
 * to a general phrase when it gives nothing. Message text from the page goes through shownMessage,
 * which evens out line breaks and limits the length. sign_in_decision stands apart and compares
 * only the site strings it is given.
 */
#include "core/rules/page_dialogs/PageDialogs.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/rules/address/WebAddress.hpp"
#include "core/rules/permissions/SiteKey.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::page_dialogs {

namespace vi = velmora_interface;

namespace {

constexpr std::size_t mostLines = 15;
constexpr std::size_t mostCharacters = 1000;
constexpr char32_t ellipsis = U'\u2026';

void dropTrailingWhiteSpace(std::u32string& text) {
  while (!text.empty() && text::isWhiteSpace(text.back())) text.pop_back();
}

// Line breaks of every kind become line feeds; long messages are cut to 15 lines and 1000
// characters, ending in an ellipsis.
std::string shownMessage(std::string_view message) {
  // Limits are counted in scalars, so a character of several bytes counts once and is never cut in
  // half.
  const std::u32string scalars = text::scalars(message);
  std::u32string text;
  text.reserve(scalars.size());
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    const char32_t c = scalars[i];
    if (c == U'\r') {
      // A carriage return followed by a line feed is one break, so the line feed is skipped.
      if (i + 1 < scalars.size() && scalars[i + 1] == U'\n') ++i;
      text.push_back(U'\n');
    } else if (c == U'\u2028' || c == U'\u2029') {
      text.push_back(U'\n');
    } else {
      text.push_back(c);
    }
  }

  // Fifteen line feeds mean that something, if only an empty line, follows the fifteenth line.
  if (static_cast<std::size_t>(std::count(text.begin(), text.end(), U'\n')) >= mostLines) {
    std::size_t end = 0;
    // Finds the fifteenth line feed, which the count above guarantees. Cutting there leaves
    // fifteen lines without the last break.
    for (std::size_t line = 0; line < mostLines; ++line) end = text.find(U'\n', line == 0 ? 0 : end + 1);
    text.resize(end);
    dropTrailingWhiteSpace(text);
    text.push_back(ellipsis);
  }
  if (text.size() > mostCharacters) {
    // One place is left for the ellipsis, so the result is at most 1000 characters. If the line
    // cut already added an ellipsis at the end, this cut removes it, and only one is shown.
    text.resize(mostCharacters - 1);
    dropTrailingWhiteSpace(text);
    text.push_back(ellipsis);
  }
  return text::toUtf8(text);
}

}  // namespace

std::optional<std::string> page_origin(std::string_view scheme, std::string_view host, std::uint16_t port) {
  if (host.empty()) return std::nullopt;
  const std::string key = permissions::site_key(scheme, host, port);
  // This view points into key, so the result is copied into a new string before key goes out of
  // scope.
  std::string_view origin = key;
  if (auto parts = address::split_web_address(key)) origin = parts->host;
  // Handles a key that still carries its scheme at this point: only the text after "://" is kept.
  if (const std::size_t mark = origin.find("://"); mark != std::string_view::npos) origin.remove_prefix(mark + 3);
  return std::string(origin);
}

vi::DialogWordsRecord dialog_words(vi::DialogKind kind, std::string_view scheme, std::string_view host,
                                   std::uint16_t port, std::string_view message, bool offersBlock) {
  vi::DialogWordsRecord words;
  const auto origin = page_origin(scheme, host, port);
  words.heading = origin ? fmt::format("{} says", *origin) : "This page says";
  words.message = shownMessage(message);
  if (kind == vi::DialogKind::alert) {
    words.confirm = "Close";
  } else {
    words.confirm = "Confirm";
    words.cancel = "Cancel";
  }
  if (offersBlock) words.block = "Don't show more dialogs from this page";
  return words;
}

vi::UploadWordsRecord upload_words(std::string_view scheme, std::string_view host, std::uint16_t port, bool multiple,
                                   bool folder) {
  // A folder request takes precedence over multiple.
  const std::string_view chosen = folder ? "a folder" : multiple ? "files" : "a file";
  const auto origin = page_origin(scheme, host, port);
  return vi::UploadWordsRecord{fmt::format("Choose {} for {}", chosen, origin ? *origin : "this page"), "Choose"};
}

vi::SignInWordsRecord sign_in_words(std::string_view scheme, std::string_view host, std::uint16_t port,
                                    bool failedBefore) {
  const auto origin = page_origin(scheme, host, port);
  std::string text;
  if (failedBefore) text = "That name and password didn't work. ";
  text += "The site asks for a name and password.";
  // The warning goes by the scheme alone, in any letter case, and is added whether or not an
  // earlier attempt failed.
  if (text::asciiEqualIgnoringCase(scheme, "http")) {
    text += " The connection isn't private, so others on the network could read them.";
  }
  return vi::SignInWordsRecord{fmt::format("Sign in to {}", origin ? *origin : "this site"),
                               std::move(text),
                               "Name",
                               "Password",
                               "Sign in",
                               "Cancel"};
}

vi::SignInDecision sign_in_decision(vi::ChallengeMethod method, bool proxy, std::string_view challengeSite,
                                    const std::vector<std::string>& pageSites) {
  // Proxy demands and other methods are left to the default handling before the sites are looked
  // at. The match below is exact, so challengeSite and pageSites must be written in the same form.
  if (method == vi::ChallengeMethod::other || proxy) return vi::SignInDecision::default_;
  if (std::find(pageSites.begin(), pageSites.end(), challengeSite) != pageSites.end()) return vi::SignInDecision::ask;
  return vi::SignInDecision::withoutCredential;
}

}  // namespace velmora_core::page_dialogs
