#pragma once

#include "shell/browser/PageMedia.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace velmora::pages {

// What the web view plays or captures now. WebKitGTK keeps these states in the browser's own
// process and updates them as the web process reports changes, so reading them does not wait.
browser::PageMedia pageMedia(WebKitWebView* view);

}  // namespace velmora::pages
