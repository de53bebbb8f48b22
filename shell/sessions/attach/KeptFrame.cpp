#include "shell/sessions/attach/KeptFrame.hpp"

#include "shell/sessions/KeptWindowSize.hpp"

namespace velmora::sessions {

WindowFrame keptFrame(Gtk::Window& shown) {
  WindowSize before;
  shown.get_default_size(before.width, before.height);
  const auto showing = shown.is_fullscreen()  ? WindowShowing::fullScreen
                       : shown.is_maximized() ? WindowShowing::maximized
                                              : WindowShowing::normal;
  // A window that only hid (the last window's close while the quit may still keep the program open)
  // has no size on screen: its default size, which the toolkit keeps as the user resizes it, is
  // the size it had and shows again with.
  const WindowSize current = shown.get_visible() ? WindowSize{shown.get_width(), shown.get_height()} : before;
  const auto kept = keptWindowSize(current, before, showing);
  return WindowFrame{0, 0, static_cast<double>(kept.width), static_cast<double>(kept.height), shown.is_maximized()};
}

}  // namespace velmora::sessions
