#pragma once

#include <optional>
#include <string>

#include "shell/browser/Url.hpp"

namespace velmora::browser {

// A page's visible state as the page observer reads it from its web view; a tab holds it as its
// `page`. Equal when every field is equal.
struct PageState {
  // The web view's address, else its back-forward list's current item; none when neither exists.
  std::optional<Url> url;
  std::optional<std::string> title;
  bool canGoBack = false;
  bool canGoForward = false;
  bool isLoading = false;
  // 0 to 1.
  double progress = 0;
  // The shown address has not committed yet.
  bool isProvisional = false;
  bool hasOnlySecureContent = false;
  // A document has committed in this web view.
  bool hasCommittedPage = false;

  friend bool operator==(const PageState&, const PageState&) = default;
};

}  // namespace velmora::browser
