#pragma once

#include <memory>
#include <vector>

#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/panes/ShortcutList.hpp"
#include "shell/settings/views/PaneView.hpp"

namespace velmora::settings {

struct PaneContext;

// The Shortcuts pane: the main commands' keys in two columns of titled cards, read from the main
// menu and the application's key table when the pane is built.
class ShortcutsPane final : public SettingsPane {
 public:
  ShortcutsPane(PaneContext& context, kit::Shape shape);

  Gtk::Widget& view() override { return *view_; }
  // What each column shows, left then right.
  const std::vector<ShortcutList::ShownSection>& left() const { return left_; }
  const std::vector<ShortcutList::ShownSection>& right() const { return right_; }

 private:
  std::vector<ShortcutList::ShownSection> left_;
  std::vector<ShortcutList::ShownSection> right_;
  std::unique_ptr<PaneView> view_;
};

}  // namespace velmora::settings
