#pragma once

#include "shell/run/DefaultBrowser.hpp"
#include "shell/setup/SetupDefaultBrowser.hpp"

namespace velmora::run {

// The application's default-browser state as the setup sees it.
class DefaultBrowserForSetup final : public setup::SetupDefaultBrowser {
 public:
  explicit DefaultBrowserForSetup(DefaultBrowser& state) : state_(state) {}

  bool isDefault() const override { return state_.isDefault(); }
  bool isAsking() const override { return state_.isAsking(); }
  base::Task<void> makeDefault() override { return state_.makeDefault(); }

 private:
  DefaultBrowser& state_;
};

}  // namespace velmora::run
