/*
 * Logs why a page's web process ended and ends such a process on request. The termination handler
 * combines the engine's reason with a mark that endWebProcess leaves on the web context for the
 * length of its call. That mark is what tells Velmora's own requests from others, so it has to be
 * set before the termination and removed after it.
 */
#include "shell/pages/WebProcessEnds.hpp"

#include <webkit/webkit.h>

#include "shell/base/Log.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"

namespace velmora::pages {
namespace {

// The reason Velmora gave for an end it asked for, on the views' web context while the engine tells
// every page of the process of its end, which it does within the request.
GQuark ownEndQuark() {
  static const GQuark quark = g_quark_from_static_string("velmora-own-process-end");
  return quark;
}

// Shifted by one because the first reason has the value 0, which as a pointer would read as no
// mark: closedAfterFullScreen is stored as 1, programEnds as 2.
gpointer stored(OwnEnd why) { return GINT_TO_POINTER(static_cast<int>(why) + 1); }

std::optional<OwnEnd> ownEndIn(gpointer data) {
  if (data == nullptr) return std::nullopt;
  return static_cast<OwnEnd>(GPOINTER_TO_INT(data) - 1);
}

std::optional<OwnEnd> ownEndNow(WebKitWebView* view) {
  return ownEndIn(g_object_get_qdata(G_OBJECT(webkit_web_view_get_context(view)), ownEndQuark()));
}

EngineEnd engineEnd(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return EngineEnd::crashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return EngineEnd::overMemoryLimit;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return EngineEnd::onRequest;
  }
  // Reached only by a reason not listed above; it is then logged as a crash, at error level.
  return EngineEnd::crashed;
}

std::string processName(WebKitWebView* view) {
  const std::optional<memory::ProcessIdentity> process = reportedProcess(view);
  if (!process) return "a process that never reported itself";
  return fmt::format("process {} of pid namespace {}", process->pidInNamespace, process->pidNamespace);
}

void ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  const EngineEnd engine = engineEnd(reason);
  const std::string words = processEndWords(engine, ownEndNow(view));
  // The view may have no address; a null pointer must not reach the string.
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address = uri != nullptr ? uri : "";
  const log::Level level = engine == EngineEnd::onRequest ? log::Level::notice : log::Level::error;
  log::pages.line(level, "A page's web process ended: {} ({}, page {})", words, processName(view),
                  log::secret(address));
}

}  // namespace

std::string processEndWords(EngineEnd engine, std::optional<OwnEnd> own) {
  switch (engine) {
    case EngineEnd::crashed:
      return "it crashed";
    case EngineEnd::overMemoryLimit:
      return "it went over its memory limit";
    case EngineEnd::onRequest:
      break;
  }
  // Velmora's reason counts only for an end on request: a crash or memory end returned above, even
  // while a mark is set.
  if (!own) return "it was ended on a request that did not come from Velmora";
  switch (*own) {
    case OwnEnd::closedAfterFullScreen:
      return "Velmora ended it because the page closed after full screen was the last one in it";
    case OwnEnd::programEnds:
      return "Velmora ended it at the end of the run, with a page closed after full screen still kept";
  }
  return "Velmora ended it";
}

void logProcessEnds(WebKitWebView* view) {
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(ended), nullptr);
}

void endWebProcess(WebKitWebView* view, OwnEnd why) {
  GObject* context = G_OBJECT(webkit_web_view_get_context(view));
  g_object_set_qdata(context, ownEndQuark(), stored(why));
  webkit_web_view_terminate_web_process(view);
  // The context outlives this call, and a mark left on it would credit Velmora with later
  // requested ends of other views there.
  g_object_steal_qdata(context, ownEndQuark());
}

}  // namespace velmora::pages
