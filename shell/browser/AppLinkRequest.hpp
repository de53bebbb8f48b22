#pragma once

#include "shell/browser/SecurityOrigin.hpp"
#include "shell/browser/Url.hpp"

namespace velmora::browser {

enum class LinkActivation { clicked, notClicked };

// A page's link to an address another application opens.
struct AppLinkRequest {
  Url url;
  // The user activated a link (a new-window request is not clicked).
  LinkActivation activation = LinkActivation::notClicked;
  SecurityOrigin origin;
  friend bool operator==(const AppLinkRequest&, const AppLinkRequest&) = default;
};

}  // namespace velmora::browser
