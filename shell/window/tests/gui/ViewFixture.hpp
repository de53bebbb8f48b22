#pragma once

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>

#include "shell/kit/ControlGeometry.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::window::testing {

// One view of the window shown alone in a window of the test display.
class ViewFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(testsupport::ensureGtk()); }
  void TearDown() override { window_.unset_child(); }

  // Shows the widget filling a window of the given size and waits until it is laid out.
  void show(Gtk::Widget& widget, int width, int height) {
    window_.set_default_size(width, height);
    window_.set_child(widget);
    window_.present();
    ASSERT_TRUE(testsupport::spinUntil([&] { return widget.get_mapped() && widget.get_width() > 0; }));
    testsupport::spinFor(std::chrono::milliseconds(50));
  }

  // The widget's frame in another widget's coordinates.
  static kit::Rect frameOf(const Gtk::Widget& widget, const Gtk::Widget& in) {
    double x = 0;
    double y = 0;
    const_cast<Gtk::Widget&>(widget).translate_coordinates(const_cast<Gtk::Widget&>(in), 0, 0, x, y);
    return {x, y, double(widget.get_width()), double(widget.get_height())};
  }

  Gtk::Window window_;
};

}  // namespace velmora::window::testing
