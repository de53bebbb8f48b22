#pragma once

#include <gtkmm/application.h>

#include <memory>

#include "shell/base/Clock.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/connections/views/ConnectionsWindow.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::connections {

// The application's "Connections" command (app.show-connections): opens the one Connections window
// of the program with a new list read from the traffic log, or brings the open one forward. The
// command goes with this object.
class ConnectionsCommand {
 public:
  ConnectionsCommand(Gtk::Application& application, TrafficLog& log, settings::Settings& settings,
                     const base::Clock& clock);
  ~ConnectionsCommand();
  ConnectionsCommand(const ConnectionsCommand&) = delete;
  ConnectionsCommand& operator=(const ConnectionsCommand&) = delete;

  void show();
  // The open window, if any.
  ConnectionsWindow* window() { return window_.get(); }

  static constexpr const char* actionName = "show-connections";

 private:
  Gtk::Application& application_;
  TrafficLog& log_;
  settings::Settings& settings_;
  const base::Clock& clock_;
  std::unique_ptr<ConnectionsWindow> window_;
  // A window that closed goes one turn later, outside its own handlers.
  std::unique_ptr<ConnectionsWindow> closed_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::connections
