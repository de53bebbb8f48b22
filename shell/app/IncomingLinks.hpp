#pragma once

#include <functional>
#include <string>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"

namespace velmora::app {

// Addresses handed over by other programs, after sorting.
struct SortedIncoming {
  // The web addresses and openable files, in the order they came.
  std::vector<std::string> kept;
  long web = 0;
  long files = 0;
  long ignored = 0;
};

// What a handed-over address is (the core's rule).
using LinkKind = std::function<velmora_interface::IncomingLink(const std::string&)>;
// Whether a file address names a file the browser shows.
using OpenableFile = std::function<bool(const std::string&)>;

// Keeps the web addresses and the files the browser can show, in order, and logs
// "from other apps: N web addresses, N files, N ignored" in the links category.
SortedIncoming sortIncoming(const std::vector<std::string>& batch, const LinkKind& kind, const OpenableFile& openable);

// The core's sorting of one handed-over address.
velmora_interface::IncomingLink coreLinkKind(const std::string& url);

// A readable file that is no folder and whose content type is a page, a PDF, plain text or an
// image the engine shows; false for anything that is not a file address or cannot be read.
bool isOpenableFile(const std::string& url);

}  // namespace velmora::app
