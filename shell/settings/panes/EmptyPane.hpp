#pragma once

#include <memory>

#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/views/PaneView.hpp"

namespace velmora::settings {

// A pane whose part of the program is not there: the pane's ground and margins alone.
class EmptyPane final : public SettingsPane {
 public:
  EmptyPane() : view_(std::make_unique<PaneView>(std::vector<Gtk::Widget*>{})) {}
  Gtk::Widget& view() override { return *view_; }

 private:
  std::unique_ptr<PaneView> view_;
};

}  // namespace velmora::settings
