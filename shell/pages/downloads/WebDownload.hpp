#pragma once

#include <memory>
#include <optional>

#include "shell/browser/Url.hpp"
#include "shell/downloads/Downloads.hpp"

typedef struct _WebKitDownload WebKitDownload;

namespace velmora::pages {

// Hands one WebKit download to the downloads list: makes its saver (kept by the list) and relays
// the engine's signals to it — the destination request, received data, the finish and a failure.
// `page` is the address of the page the download came from, for the host shown with it. Call it
// from the page observer's download report, before the main loop turns again.
void saveDownload(downloads::Downloads& downloads, WebKitDownload* download, const std::optional<browser::Url>& page);

}  // namespace velmora::pages
