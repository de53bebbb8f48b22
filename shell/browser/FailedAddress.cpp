/*
 * Gives a tab's failed address unless its page has a document of its own.
 */
#include "shell/browser/FailedAddress.hpp"

namespace velmora::browser {

std::optional<Url> failedAddress(const Tab& tab) {
  const auto& err = tab.error.peek();
  if (!err || !err->url) return std::nullopt;
  const PageState& state = tab.page.peek();
  // A committed page without an address counts as none.
  const bool ownDocument = state.hasCommittedPage && state.url && state.url->text() != "about:blank";
  if (ownDocument) return std::nullopt;
  return err->url;
}

}  // namespace velmora::browser
