#pragma once

#include "shell/run/DefaultBrowser.hpp"
#include "shell/settings/panes/DefaultBrowserState.hpp"

namespace velmora::app {

// The application's default-browser state as the settings window's General pane reads it.
class DefaultBrowserForSettings final : public settings::DefaultBrowserState {
 public:
  explicit DefaultBrowserForSettings(run::DefaultBrowser& state) : state_(state) {}

  bool isDefault() const override { return state_.isDefault(); }
  bool isAsking() const override { return state_.isAsking(); }
  std::string line() const override { return state_.line(); }

 private:
  run::DefaultBrowser& state_;
};

}  // namespace velmora::app
