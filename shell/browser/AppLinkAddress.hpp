#pragma once

#include <string>
#include <string_view>

namespace velmora::browser {

// The address handed to another program for a page's link. A mail link is rebuilt from its
// recipient and only the to, cc, bcc, subject and body fields, so a page cannot make the mail
// program attach a local file (attach=…) or pass it any other instruction; other addresses pass
// unchanged. Field values keep their percent-encoding.
std::string appLinkAddress(std::string_view address);

}  // namespace velmora::browser
