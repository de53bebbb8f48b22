/*
 * Builds a bordered card by filling a vertical box with rows and rules in turn. That layout is
 * made once, in the constructor; follow() later changes just the shape and the corner radius.
 */
#include "shell/settings/views/SettingsCard.hpp"

#include "shell/settings/views/SettingsCardFlushRow.hpp"

namespace velmora::settings {
namespace {

double radiusFor(kit::Shape shape) { return shape == kit::Shape::rounded ? 14 : 0; }

}  // namespace

SettingsCard::SettingsCard(const std::vector<Gtk::Widget*>& rows, kit::Shape shape, double width)
    : Glib::ObjectBase("VelmoraSettingsCard"),
      FillView(kit::ColorToken::raised),
      shape_(shape),
      stack_(Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0)) {
  outline = kit::ColorToken::line;
  cornerRadius = radiusFor(shape_);
  set_size_request(static_cast<int>(width), -1);
  set_halign(Gtk::Align::START);
  // One point inside the border above the first row and under the last.
  stack_->set_margin_top(1);
  stack_->set_margin_bottom(1);
  setChild(*stack_);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A rule goes before each row but the first, so three rows get two rules and an empty card
    // gets none.
    if (i > 0) {
      auto* rule = Gtk::make_managed<SettingsRule>();
      rule->set_margin_start(static_cast<int>(sideInset));
      rule->set_margin_end(static_cast<int>(sideInset));
      stack_->append(*rule);
      rules_.push_back(rule);
    }
    Gtk::Widget& row = *rows[i];
    // A row of the flush type comes to 1 point from the card's edge; other rows line up with the
    // rules at 17.
    const double inset = dynamic_cast<SettingsCardFlushRow*>(&row) != nullptr ? flushInset : sideInset;
    row.set_margin_start(static_cast<int>(inset));
    row.set_margin_end(static_cast<int>(inset));
    stack_->append(row);
  }
}

void SettingsCard::follow(kit::Shape shape) {
  shape_ = shape;
  cornerRadius = radiusFor(shape_);
  // The radius affects painting and not size, so a redraw is enough and no new layout is asked
  // for.
  queue_draw();
}

}  // namespace velmora::settings
