#pragma once

#include <webkit/webkit.h>

#include <string_view>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Task.hpp"
#include "shell/pages/WebViewRef.hpp"

namespace velmora::pages {

// Runs a script of the program's own in a script world apart from the page's scripts (which could
// otherwise answer for the document by redefining what it reports) and answers its value; none when
// the page gave no answer (its web process ended, the script failed). The view is kept for the
// answer. `script` and `world` must outlive the wait.
base::Task<base::GObjectPtr<JSCValue>> scriptInWorld(WebViewRef view, std::string_view script, const char* world);

}  // namespace velmora::pages
