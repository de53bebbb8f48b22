#pragma once

#include <memory>

#include "shell/browser/AppLinkRequest.hpp"
#include "shell/browser/PageDialog.hpp"

namespace velmora::requests {

// The open-in-app question for a page's link to another program: the desktop's default program
// for the link's scheme, named in the question; confirming starts that program with the address as
// its one argument through GIO (never a shell line), a mail address rebuilt first. None when no
// program takes the scheme: the link then does nothing.
std::shared_ptr<browser::PageDialog> appLinkDialog(const browser::AppLinkRequest& link);

}  // namespace velmora::requests
