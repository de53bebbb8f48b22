#pragma once

#include <gtkmm/window.h>

#include <filesystem>

namespace velmora::testsupport {

// Draws the window as it shows now into a PNG file; answers whether the file was written.
bool saveScreenshot(Gtk::Window& window, const std::filesystem::path& file);

}  // namespace velmora::testsupport
