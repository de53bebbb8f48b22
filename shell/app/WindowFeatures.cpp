/*
 * Calls each feature's attach function once for a new window, in a fixed order. The run itself
 * attaches first and the memory feature last, and the order decides what goes first when the
 * window closes, so a new feature belongs before the memory line. Only the command bar also gets
 * the application's action map.
 */
#include "shell/app/WindowFeatures.hpp"

#include "shell/commandbar/attach/AttachToWindow.hpp"
#include "shell/downloads/attach/AttachToWindow.hpp"
#include "shell/history/attach/AttachToWindow.hpp"
#include "shell/memory/attach/AttachToWindow.hpp"
#include "shell/nests/attach/AttachToWindow.hpp"
#include "shell/run/AttachToWindow.hpp"
#include "shell/run/Run.hpp"
#include "shell/sessions/attach/AttachToWindow.hpp"
#include "shell/setup/attach/AttachToWindow.hpp"
#include "shell/sidebar/attach/AttachToWindow.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::app {

void attachFeatures(window::BrowserWindowController& window, run::Run& run, Gio::ActionMap& application) {
  run::attachToWindow(window, run);
  commandbar::attachToWindow(window, run, application);
  nests::attachToWindow(window, run);
  sidebar::attachToWindow(window, run);
  sessions::attachToWindow(window, run);
  history::attachToWindow(window, run);
  setup::attachToWindow(window, run);
  downloads::attachToWindow(window, run);
  // The memory state goes first when the window closes: it attaches last.
  memory::attachToWindow(window, run);
}

}  // namespace velmora::app
