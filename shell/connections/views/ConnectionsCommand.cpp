/*
 * Registers an application action that creates the Connections window when first needed and
 * presents the existing one after that.
 */
#include "shell/connections/views/ConnectionsCommand.hpp"

#include <glibmm/main.h>

namespace velmora::connections {

ConnectionsCommand::ConnectionsCommand(Gtk::Application& application, TrafficLog& log, settings::Settings& settings,
                                       const base::Clock& clock)
    : application_(application), log_(log), settings_(settings), clock_(clock) {
  application_.add_action(actionName, [this] { show(); });
}

ConnectionsCommand::~ConnectionsCommand() {
  application_.remove_action(actionName);
  window_.reset();
}

void ConnectionsCommand::show() {
  if (!window_) {
    window_ = std::make_unique<ConnectionsWindow>(
        std::make_unique<ConnectionsModel>(log_, history::HistoryCalendar::current(), clock_), settings_, application_);
    window_->onClose = [this] {
      // Moving the window out empties window_, so a later show() builds a new one. The token keeps
      // the idle callback from touching this object if it is destroyed first.
      closed_ = std::move(window_);
      Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
        if (!alive.expired()) closed_.reset();
      });
    };
  }
  window_->present();
}

}  // namespace velmora::connections
