#pragma once

#include <giomm/simpleactiongroup.h>
#include <gtkmm/application.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/base/Lifetime.hpp"
#include "shell/connections/ConnectionsModel.hpp"
#include "shell/connections/views/ConnectionsView.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/ShapeTracking.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::connections {

// The Connections window: its model, the list of the connections Velmora itself makes, the window's
// size kept in the settings, and its closing. It follows the corner-shape setting while open.
// Closing it (its close button, Ctrl+W, Ctrl+Shift+W or Escape) hides the list, lets the traffic log forget
// what it read, keeps the size and tells `onClose`. Main thread only.
class ConnectionsWindow {
 public:
  static constexpr int defaultWidth = 688;
  static constexpr int defaultHeight = 560;
  static constexpr int minimumWidth = 520;
  static constexpr int minimumHeight = 360;

  ConnectionsWindow(std::unique_ptr<ConnectionsModel> model, settings::Settings& settings,
                    Gtk::Application& application);
  ~ConnectionsWindow();
  ConnectionsWindow(const ConnectionsWindow&) = delete;
  ConnectionsWindow& operator=(const ConnectionsWindow&) = delete;

  // Runs once the window has closed; the owner may let go of the window from the next turn on.
  std::function<void()> onClose = [] {};

  void present() { window_.present(); }
  // Closes it as its close button does.
  void close() { window_.close(); }

  Gtk::Window& window() { return window_; }
  ConnectionsView& view() { return *view_; }
  ConnectionsModel& model() { return *model_; }

 private:
  void closing();

  std::unique_ptr<ConnectionsModel> model_;
  settings::Settings& settings_;
  Gtk::Window window_;
  std::unique_ptr<ConnectionsView> view_;
  // Goes before the view, letting go of it.
  kit::FillView ground_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  std::optional<kit::ShapeTracking> shape_;
  bool closed_ = false;
  base::Lifetime lifetime_;
};

}  // namespace velmora::connections
