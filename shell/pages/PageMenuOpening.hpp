#pragma once

#include "shell/pages/WebViewRef.hpp"

typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;

namespace velmora::pages {

// A page's context menu about to open: the engine's menu (changed in place until it shows), what
// lies under the pointer, and the page's view. Valid only while the window is told of it.
struct PageMenuOpening {
  WebKitContextMenu* menu = nullptr;
  WebKitHitTestResult* hit = nullptr;
  WebViewRef view;
};

}  // namespace velmora::pages
