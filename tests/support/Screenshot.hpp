#pragma once

#include <gtkmm/window.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace velmora::testsupport {

// Draws the window as it shows now into a PNG file; answers whether the file was written.
[[nodiscard]] bool saveScreenshot(Gtk::Window& window, const std::filesystem::path& file);

// The colour of one pixel of the widget as it draws now, in its own coordinates: red, green, blue and
// alpha bytes. None when the widget drew nothing or the point lies outside it.
std::optional<std::array<std::uint8_t, 4>> drawnPixel(Gtk::Widget& widget, int x, int y);

}  // namespace velmora::testsupport
