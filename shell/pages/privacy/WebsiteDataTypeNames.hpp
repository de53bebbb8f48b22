#pragma once

#include <string>
#include <vector>

namespace velmora::pages {

// The names of the kinds of website data in a set of WebKitWebsiteDataTypes flags, as the core's
// site-data wording knows them ("WKWebsiteDataTypeCookies", …), sorted in ascending text order.
// Kinds the core has no name for get names of their own, which it words as site storage.
std::vector<std::string> websiteDataTypeNames(unsigned types);

}  // namespace velmora::pages
