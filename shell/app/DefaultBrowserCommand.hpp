#pragma once

#include <gtkmm/application.h>

#include <optional>

#include "shell/app/DefaultBrowser.hpp"
#include "shell/app/DefaultBrowserForSettings.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/platform/GioBrowserLookup.hpp"

namespace velmora::app {

// Whether Velmora is the desktop's web browser, and the application's "Make Velmora the default"
// command ("app.make-default-browser"), enabled while it is not the default and no request waits.
// The state is read again whenever another window of the program comes to the front. One per run.
class DefaultBrowserCommand {
 public:
  explicit DefaultBrowserCommand(Gtk::Application& application);
  ~DefaultBrowserCommand();
  DefaultBrowserCommand(const DefaultBrowserCommand&) = delete;
  DefaultBrowserCommand& operator=(const DefaultBrowserCommand&) = delete;

  DefaultBrowser& state() { return state_; }
  // The state as the settings window reads it.
  settings::DefaultBrowserState& forSettings() { return forSettings_; }

 private:
  platform::GioBrowserLookup lookup_;
  DefaultBrowser state_;
  DefaultBrowserForSettings forSettings_{state_};
  sigc::signal<void()> cameForward_;
  sigc::connection activeWindow_;
  std::optional<base::Tracker> enabling_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
