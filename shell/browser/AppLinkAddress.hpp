#pragma once

#include <string>
#include <string_view>

namespace velmora::browser {

// The address handed to another program for a page's link. A mail link is rebuilt from what it
// parses into, so a page cannot make the mail program attach a local file (attach=…) or pass it any
// other instruction: the recipients of the address and of the to, cc and bcc fields are kept only
// when each is a plain local@domain (a '?', '&', '=', ';' or '%' in one, encoded or not, drops
// it); the subject and body are decoded and encoded again in full, so nothing in them can end the
// field; every other field is dropped. Other addresses pass unchanged.
std::string appLinkAddress(std::string_view address);

}  // namespace velmora::browser
