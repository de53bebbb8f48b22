#pragma once

#include <optional>

#include "shell/memory/ProcessIdentity.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace velmora::pages {

// Keeps, on a web view, the latest report of the web process serving its page, as the program's
// web process extension sends it: when the page is made in a process, and in answer to the
// question the view asks when a load commits and when it ends (a navigation may move the page to
// another process). A process that ended leaves no report. What a report says is only a claim:
// the memory reading uses it only when it matches one of the browser's own web processes, and only
// to give a tab its figure. Main thread only; the factory calls it once for every view it makes.
void followProcessReports(WebKitWebView* view);

// The view's latest report; none before the first or after its process ended.
std::optional<memory::ProcessIdentity> reportedProcess(WebKitWebView* view);

// The view's latest report when it still holds: none while the question asked at the last commit or
// load end is unanswered, as the page may have moved to another process with that load (going back
// to a page the engine kept, say) and the latest report may name the process it left.
std::optional<memory::ProcessIdentity> settledProcess(WebKitWebView* view);

}  // namespace velmora::pages
