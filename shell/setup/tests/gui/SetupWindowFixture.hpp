#pragma once

#include <gtkmm/overlay.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>

#include "shell/setup/tests/SetupFakes.hpp"
#include "shell/setup/views/SetupPanelHost.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::setup {

// What the setup's display tests share: a window whose overlay holds the setup's host over a page area,
// the host driven by a setup model over fakes, and the order in which all of it goes away again.
class SetupWindowFixture {
 protected:
  // Puts `content` (which holds `pageArea`) into a new window under an overlay and the host over the page
  // area; the model's showing goes to the host. The fades are real but short; the tests turn them off to
  // look at settled cards. The caller presents the window.
  void openWindow(Gtk::Widget& content, Gtk::Widget& pageArea, int width, int height) {
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    overlay = std::make_unique<Gtk::Overlay>();
    overlay->set_child(content);
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    window->set_child(*overlay);
    host = std::make_unique<SetupPanelHost>(*overlay, pageArea, [this] { return sheetUp; });
    h.model.onShow = [this](SetupModel& model) {
      ++h.shows;
      host->show(model, kit::Shape::rounded);
      return true;
    };
  }

  void closeWindow() {
    using namespace std::chrono_literals;
    host.reset();
    // The host lets go of its key monitor a turn later, before the window goes.
    testsupport::spinFor(20ms);
    if (window) window->destroy();
    window.reset();
    overlay.reset();
    testsupport::spinFor(20ms);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
  }

  fakes::Harness h;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<Gtk::Overlay> overlay;
  std::unique_ptr<SetupPanelHost> host;
  // Whether the window has a sheet attached, as the host asks.
  bool sheetUp = false;
};

}  // namespace velmora::setup
