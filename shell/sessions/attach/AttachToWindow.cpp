#include "shell/sessions/attach/AttachToWindow.hpp"

#include "shell/sessions/KeptWindowSize.hpp"
#include "shell/sessions/ModelSessionWindow.hpp"

namespace velmora::sessions {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  auto& session = window.keep(std::make_unique<ModelSessionWindow>(window.model(), [&window] {
    Gtk::Window& shown = window.window();
    WindowSize before;
    shown.get_default_size(before.width, before.height);
    const auto showing = shown.is_fullscreen()  ? WindowShowing::fullScreen
                         : shown.is_maximized() ? WindowShowing::maximized
                                                : WindowShowing::normal;
    const auto kept = keptWindowSize({shown.get_width(), shown.get_height()}, before, showing);
    return WindowFrame{0, 0, static_cast<double>(kept.width), static_cast<double>(kept.height)};
  }));
  run.windows.setFace<SessionWindow>(window, &session);
  Sessions& sessions = *run.sessions;
  window.whenClosing([&sessions, &session] { sessions.windowClosing(session); });
  sessions.windowOpened(session);
}

}  // namespace velmora::sessions
