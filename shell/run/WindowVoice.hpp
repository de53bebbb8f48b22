#pragma once

#include <functional>
#include <string>

#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/window/BrowserViewController.hpp"

namespace velmora::run {

// What the application has spoken in a window's live regions and which panels make way.

// The command bar of a window speaks through that window and, before it opens, closes the window's
// other floating panels (the Nest panels).
void speakThroughWindow(commandbar::WindowCommandBar::Attachment& attachment, window::BrowserViewController& window);

// The application's own sentences (a download started, finished or failed) at low priority in the
// window the user is in; said nowhere while no browser window is open.
std::function<void(const std::string&)> frontWindowVoice(std::function<window::BrowserViewController*()> front);

}  // namespace velmora::run
