#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/Tracker.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/views/PaneView.hpp"

namespace velmora::settings {

struct PaneContext;

// The Advanced pane: whether pages may be inspected, and whether Velmora looks for updates by
// itself. The second asks the updater and then shows what the updater settled on.
class AdvancedPane final : public SettingsPane {
 public:
  AdvancedPane(PaneContext& context, kit::Shape shape);

  Gtk::Widget& view() override { return *view_; }
  kit::SwitchControl& inspectorSwitch() { return *inspector_; }
  // None without an updates model.
  kit::SwitchControl* updatesSwitch() { return updates_; }

  // The help of the automatic-check row for the host updates are asked of.
  static std::string updatesHelp(std::string_view host);

 private:
  kit::SwitchControl* inspector_;
  kit::SwitchControl* updates_ = nullptr;
  std::unique_ptr<PaneView> view_;
  std::optional<base::Tracker> followingUpdates_;
};

}  // namespace velmora::settings
