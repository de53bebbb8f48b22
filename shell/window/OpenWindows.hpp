#pragma once

#include "shell/window/WindowList.hpp"

namespace velmora::window {

class BrowserWindowController;

// The run's open browser windows, front first, with each feature's face of each window.
using OpenWindows = WindowList<BrowserWindowController>;

}  // namespace velmora::window
