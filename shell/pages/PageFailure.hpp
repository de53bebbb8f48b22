#pragma once

#include <optional>

#include "shell/browser/ErrorPage.hpp"
#include "shell/browser/ServerTrust.hpp"
#include "shell/browser/TryAgainBy.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::pages {

// How a load ended: finished; failed with an error page to show; or stopped without one
// (cancelled, interrupted, or a failure after the page had committed).
enum class LoadEnd { finished, failed, stopped };

// A provisional load that failed with an error page: the page, the address that failed, and for a
// certificate failure the server's certificate and what was wrong with it; and how the load is
// tried again.
struct PageFailure {
  browser::ErrorPage page;
  std::optional<browser::Url> url;
  std::optional<browser::ServerTrust> trust;
  browser::TryAgainBy tryAgain = browser::TryAgainBy::loadingTheAddress;
  friend bool operator==(const PageFailure&, const PageFailure&) = default;
};

}  // namespace velmora::pages
