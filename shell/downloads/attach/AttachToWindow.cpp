/*
 * Gives a window its own view of the run's downloads and connects that one object to the sidebar
 * and to the window's actions.
 */
#include "shell/downloads/attach/AttachToWindow.hpp"

#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/window/WindowDownloads.hpp"
#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::downloads {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  // The window owns the new object through keep, and the sidebar gets a plain pointer to it;
  // run.downloads is dereferenced here, so it must be set before the call.
  auto& side = window.keep(std::make_unique<WindowDownloads>(window, *run.downloads));
  window.setSidebarDownloads(&side);
  side.addCommand(window.actions());
}

}  // namespace velmora::downloads
