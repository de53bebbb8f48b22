#pragma once

#include <optional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace velmora::pages {

// Why the engine says a page's web process ended.
enum class EngineEnd { crashed, overMemoryLimit, onRequest };

// Why Velmora itself ends a page's web process. It does so only for a view once in element full
// screen, whose page no one sees any more (see ViewRegistry).
enum class OwnEnd {
  // The page was closed or rested and no other page shares its process.
  closedAfterFullScreen,
  // The program ends while such a view is still kept.
  programEnds,
};

// The words of the log line for an end: the engine's reason, and Velmora's own when it asked for
// the end. An end on request that Velmora did not ask for says so.
std::string processEndWords(EngineEnd engine, std::optional<OwnEnd> own);

// Logs every end of the view's web process with its reason, the process and the page's address
// (private). Made views follow this from the start, before anything else watches their process.
void logProcessEnds(WebKitWebView* view);

// Ends the view's web process, and with it every page in that process; the log line of the end
// names `why`.
void endWebProcess(WebKitWebView* view, OwnEnd why);

}  // namespace velmora::pages
