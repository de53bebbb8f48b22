#include "shell/sessions/attach/KeptFrame.hpp"

#include "shell/sessions/KeptWindowSize.hpp"

namespace velmora::sessions {

WindowFrame keptFrame(Gtk::Window& shown) {
  WindowSize before;
  shown.get_default_size(before.width, before.height);
  const auto showing = shown.is_fullscreen()  ? WindowShowing::fullScreen
                       : shown.is_maximized() ? WindowShowing::maximized
                                              : WindowShowing::normal;
  const auto kept = keptWindowSize({shown.get_width(), shown.get_height()}, before, showing);
  return WindowFrame{0, 0, static_cast<double>(kept.width), static_cast<double>(kept.height), shown.is_maximized()};
}

}  // namespace velmora::sessions
