#pragma once

#include <optional>

#include "shell/browser/AddressDisplay.hpp"
#include "shell/browser/ErrorPage.hpp"
#include "shell/browser/ServerTrust.hpp"
#include "shell/browser/TryAgainBy.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

// The error page a tab shows in place of its web page, with the address that failed.
struct TabError {
  ErrorPage page;
  std::optional<Url> url;
  std::optional<ServerTrust> trust;
  // How the failing address shows in the address field.
  std::optional<AddressDisplay> display;
  // The tab's title names the failing host instead of the page's title.
  bool namesHost = false;
  TryAgainBy tryAgain = TryAgainBy::loadingTheAddress;

  friend bool operator==(const TabError&, const TabError&) = default;
};

}  // namespace velmora::browser
