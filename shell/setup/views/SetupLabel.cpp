/*
 * Gives the setup card's labels their style and lets a whole row act as its checkbox. setupLabel
 * readies a label it is handed, and pressControlOnRowClick hangs a click gesture on a row, whose
 * press and release handlers share one flag.
 */
#include "shell/setup/views/SetupLabel.hpp"

#include <gtkmm/gestureclick.h>

#include <memory>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::setup {

void setupLabel(Gtk::Label& label, std::string_view text, const kit::TypeStyle& style, int weight,
                kit::ColorToken color, Wrap wrap) {
  label.set_use_markup(false);
  label.set_text(std::string(text));
  label.set_xalign(0);
  label.set_selectable(false);
  kit::styleLabel(label, style, weight, color);
  if (wrap == Wrap::yes) {
    label.set_wrap(true);
    // Breaks inside a word when a single word is wider than the column.
    label.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    // The width comes from the column, not from the text's length.
    label.set_max_width_chars(1);
    label.set_hexpand(true);
  } else {
    label.set_single_line_mode(true);
  }
}

void silence(Gtk::Widget& widget) { kit::hideFromAccessibility(widget); }

void pressControlOnRowClick(Gtk::Widget& row, kit::PromptCheckbox& control) {
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  auto pressedOnRow = std::make_shared<bool>(false);
  // Compares in the row's coordinates, right and bottom edges excluded; bounds that cannot be
  // computed count as outside the control, so the press goes to the row.
  auto inside = [](Gtk::Widget& widget, Gtk::Widget& in, double x, double y) {
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(widget.gobj(), in.gobj(), &bounds)) return false;
    return x >= bounds.origin.x && y >= bounds.origin.y && x < bounds.origin.x + bounds.size.width &&
           y < bounds.origin.y + bounds.size.height;
  };
  click->signal_pressed().connect(
      [&row, &control, pressedOnRow, inside](int, double x, double y) { *pressedOnRow = !inside(control, row, x, y); });
  // Clearing the flag on each release keeps one press from clicking twice.
  click->signal_released().connect([&row, &control, pressedOnRow](int, double x, double y) {
    const bool wasOnRow = *pressedOnRow;
    *pressedOnRow = false;
    const bool inRow = x >= 0 && y >= 0 && x < row.get_width() && y < row.get_height();
    if (wasOnRow && inRow && control.is_sensitive()) control.performClick();
  });
  row.add_controller(click);
}

}  // namespace velmora::setup
