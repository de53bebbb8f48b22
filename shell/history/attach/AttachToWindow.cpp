/*
 * Installs history on a window from the run's history edits and settings; a run without history
 * leaves the window as it was.
 */
#include "shell/history/attach/AttachToWindow.hpp"

#include "shell/history/HistoryEngine.hpp"
#include "shell/history/window/WindowHistory.hpp"
#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::history {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  if (!run.history) return;
  WindowHistory::install(window, run.history->edits, run.settings);
}

}  // namespace velmora::history
