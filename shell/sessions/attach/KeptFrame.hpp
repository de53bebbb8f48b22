#pragma once

#include <gtkmm/window.h>

#include "shell/sessions/WindowFrame.hpp"

namespace velmora::sessions {

// The frame a session keeps for a browser window: its size as `keptWindowSize` says (the size from
// before while it is maximized or in full screen; its last size while it is hidden) and whether it
// is maximized.
WindowFrame keptFrame(Gtk::Window& shown);

}  // namespace velmora::sessions
