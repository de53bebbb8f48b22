/*
 * Ties a browser window to the session keeper through a session object that the window takes over
 * and the run's window list can find.
 */
#include "shell/sessions/attach/AttachToWindow.hpp"

#include "shell/run/Run.hpp"
#include "shell/sessions/ModelSessionWindow.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/sessions/attach/KeptFrame.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::sessions {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  // The frame is read through a callback, so each call gives the window's frame at that moment.
  auto& session = window.keep(
      std::make_unique<ModelSessionWindow>(window.model(), [&window] { return keptFrame(window.window()); }));
  run.windows.setFace<SessionWindow>(window, &session);
  Sessions& sessions = *run.sessions;
  window.whenClosing([&sessions, &session] { sessions.windowClosing(session); });
  sessions.windowOpened(session);
}

}  // namespace velmora::sessions
