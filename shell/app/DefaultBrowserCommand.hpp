#pragma once

#include <gtkmm/application.h>

#include <optional>

#include "shell/app/DefaultBrowserForSettings.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/run/DefaultBrowser.hpp"

namespace velmora::app {

// The application's "Make Velmora the default" command ("app.make-default-browser") over the run's
// default-browser state, enabled while it is not the default and no request waits. The state is
// read again whenever another window of the program comes to the front. One per run.
class DefaultBrowserCommand {
 public:
  DefaultBrowserCommand(Gtk::Application& application, run::DefaultBrowser& state);
  ~DefaultBrowserCommand();
  DefaultBrowserCommand(const DefaultBrowserCommand&) = delete;
  DefaultBrowserCommand& operator=(const DefaultBrowserCommand&) = delete;

  run::DefaultBrowser& state() { return state_; }
  // The state as the settings window reads it.
  settings::DefaultBrowserState& forSettings() { return forSettings_; }

 private:
  run::DefaultBrowser& state_;
  DefaultBrowserForSettings forSettings_{state_};
  sigc::signal<void()> cameForward_;
  sigc::connection activeWindow_;
  std::optional<base::Tracker> enabling_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
