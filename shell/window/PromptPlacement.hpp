#pragma once

#include "shell/kit/ControlGeometry.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {

// Where the camera and microphone prompt hangs in the window: 8 points under whichever address field
// shows (the sidebar's, or the top bar's while the sidebar is hidden), its leading edge aligned with
// that field's. Both fields in the coordinates of the window's content.
kit::Rect promptFrame(SidebarState sidebar, const kit::Rect& sidebarField, const kit::Rect& topBarField,
                      kit::Size card);

}  // namespace velmora::window
