#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/kit/Tokens.hpp"

// Helpers for the kit's display tests: a real window under the test display, the main loop, pixels
// rendered by GTK's own renderer, and input handed to a control's event controllers.
namespace velmora::kit::testing {

// Initialises GTK once per process, with the test accessibility backend and the software renderer.
void ensureGtk();

// Runs the main loop until `done` answers true or the time is up; answers `done()`.
[[nodiscard]] bool runUntil(const std::function<bool()>& done, int timeoutMs = 20000);
// Runs the main loop for a while (lets frames, allocations and idle callbacks happen).
void runFor(int milliseconds);

// The display-wide dark preference the kit's widgets read.
void setDark(bool dark);

// A window showing one widget at its natural size, with room around it for the focus ring.
class Host {
 public:
  explicit Host(Gtk::Widget& child);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Gtk::Window& window() { return *window_; }
  // Waits until the child has a size and a frame was drawn.
  void settle();

 private:
  std::unique_ptr<Gtk::Window> window_;
};

// A rendered picture of a window; pixels as 0xRRGGBBAA (alpha premultiplied, opaque here).
class Picture {
 public:
  static Picture of(Gtk::Window& window);
  // The pixel at a point of the widget's own coordinates.
  std::uint32_t at(Gtk::Widget& widget, double x, double y) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Gtk::Window* window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// The token's value in the appearance, as a rendered opaque pixel.
inline std::uint32_t pixelOf(ColorToken token, Appearance appearance) { return Tokens::value(token, appearance); }

// Input handed to the widget's own event controllers, as GTK would hand it on.
bool pressKey(Gtk::Widget& widget, guint keyval, GdkModifierType state = static_cast<GdkModifierType>(0));
void clickDown(Gtk::Widget& widget, double x = 2, double y = 2);
void clickUp(Gtk::Widget& widget, double x = 2, double y = 2);
void click(Gtk::Widget& widget, double x = 2, double y = 2);
void pointerEnters(Gtk::Widget& widget);
void pointerLeaves(Gtk::Widget& widget);

// The accessible role and states, read back from GTK's test accessibility backend.
bool hasRole(Gtk::Widget& widget, GtkAccessibleRole role);
// Empty when the property has the value; else what it has.
std::string checkStringProperty(Gtk::Widget& widget, GtkAccessibleProperty property, const char* expected);
std::string checkBoolState(Gtk::Widget& widget, GtkAccessibleState state, bool expected);

// The fixture of every display test: GTK ready, light appearance at the start.
class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGtk(); }
  void SetUp() override { setDark(false); }
};

}  // namespace velmora::kit::testing
