/*
 * Builds the pane's widgets once, in the constructor. The main menu is flattened into items, both
 * sides' sections are resolved against those items and the accelerators, and each section that
 * results becomes a titled card in one of two columns. The resolved sections stay in left_ and
 * right_, so what the pane shows can be read without walking its widgets.
 */
#include "shell/settings/panes/ShortcutsPane.hpp"

#include <gtkmm/box.h>

#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/panes/ShortcutRow.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/settings/views/SettingsCard.hpp"

namespace velmora::settings {

namespace {

Gtk::Box& column(const std::vector<ShortcutList::ShownSection>& sections, kit::Shape shape) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(pane::groupSpacing));
  box->set_size_request(static_cast<int>(pane::columnWidth), -1);
  // Without this the shorter column would be given the height of the taller one, as a Gtk::Box
  // fills its cross direction by default.
  box->set_valign(Gtk::Align::START);
  for (const auto& section : sections) {
    std::vector<Gtk::Widget*> rows;
    for (const auto& shown : section.rows) rows.push_back(Gtk::make_managed<ShortcutRow>(shown, shape));
    auto* card = Gtk::make_managed<SettingsCard>(rows, shape, pane::columnWidth);
    box->append(PaneView::group(section.title, *card));
  }
  return *box;
}

}  // namespace

ShortcutsPane::ShortcutsPane(PaneContext& context, kit::Shape shape) {
  const auto items = ShortcutList::menuItems(context.mainMenu);
  left_ = ShortcutList::shownSections(ShortcutList::leftSections(), items, context.accelerators);
  right_ = ShortcutList::shownSections(ShortcutList::rightSections(), items, context.accelerators);
  auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(pane::columnSpacing));
  columns->set_valign(Gtk::Align::START);
  columns->append(column(left_, shape));
  columns->append(column(right_, shape));
  view_ = std::make_unique<PaneView>(std::vector<Gtk::Widget*>{columns});
}

}  // namespace velmora::settings
