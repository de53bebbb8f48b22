#pragma once

#include <optional>

#include "shell/browser/ErrorPage.hpp"
#include "shell/browser/ServerTrust.hpp"
#include "shell/browser/TryAgainBy.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

// A failed load as the page observer reports it, once the core gave an error page for it.
struct PageFailure {
  ErrorPage page;
  std::optional<Url> url;
  std::optional<ServerTrust> trust;
  TryAgainBy tryAgain = TryAgainBy::loadingTheAddress;
};

}  // namespace velmora::browser
