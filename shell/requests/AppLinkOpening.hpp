#pragma once

#include <memory>

#include "shell/browser/AppLinkRequest.hpp"
#include "shell/browser/PageDialog.hpp"
#include "shell/requests/LinkPrograms.hpp"

namespace velmora::requests {

// The open-in-app question for a page's link to another program: the program that takes the
// link's scheme, named in the question; confirming starts that program with the address as its one
// argument, a mail address rebuilt first. None when no program takes the scheme: the link then does
// nothing.
std::shared_ptr<browser::PageDialog> appLinkDialog(const browser::AppLinkRequest& link, LinkPrograms& programs);

}  // namespace velmora::requests
