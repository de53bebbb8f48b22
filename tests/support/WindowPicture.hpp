#pragma once

#include <gtkmm/window.h>

#include <filesystem>

namespace velmora::testsupport {

// Draws the window as it is now into a PNG file (kept as a test artefact); false when it could not.
[[nodiscard]] bool saveWindowPicture(Gtk::Window& window, const std::filesystem::path& path);

}  // namespace velmora::testsupport
