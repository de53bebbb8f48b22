/*
 * Lists the Nests as rows that the pointer and the arrow keys walk with one common selection. The
 * constructor derives the row models and builds one view for each, so rows_ and models_ share
 * their indexes. Hovering and the Up and Down keys change selection_, from which updateSelection()
 * repaints the rows. A click, Return or Space goes to pick(), which passes the resulting choice to
 * onPick.
 */
#include "shell/nests/views/NestSwitcherView.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::nests {

SwitcherRowView::SwitcherRowView(const SwitcherRowModel& row, kit::Shape shape) : row_(row) {
  fill_.cornerRadius = shape == kit::Shape::rounded ? 6 : 0;
  fill_.set_size_request(-1, 28);
  fill_.setChild(content_);
  const std::string label = switcherRowLabel(row);
  gtk_accessible_update_property(GTK_ACCESSIBLE(fill_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
  gtk_accessible_update_state(GTK_ACCESSIBLE(fill_.gobj()), GTK_ACCESSIBLE_STATE_SELECTED, row.isCurrent ? TRUE : FALSE,
                              GTK_ACCESSIBLE_STATE_DISABLED, row.isEnabled ? FALSE : TRUE, -1);
  // The row's name says it all: its Nest, its figure and, as its selected state, whether it shows.
  for (Gtk::Widget* part :
       {static_cast<Gtk::Widget*>(&check_), static_cast<Gtk::Widget*>(&title_), static_cast<Gtk::Widget*>(&figure_)})
    kit::hideFromAccessibility(*part);
  // The space is kept without an icon too, so titles line up: the check takes 4 + 16 + 2 = 22
  // points in each row.
  check_.set_size_request(16, 16);
  check_.set_margin_start(4);
  check_.set_margin_end(2);
  if (row.isCurrent) check_.set_from_icon_name("object-select-symbolic");
  check_.set_pixel_size(11);
  content_.append(check_);
  title_.set_text(row.title);
  title_.set_xalign(0);
  title_.set_hexpand(true);
  title_.set_ellipsize(Pango::EllipsizeMode::END);
  // Text ends 6 points from the edge either way: the title's own 6, or a gap of 4 before a figure
  // that brings its own 6.
  title_.set_margin_end(row.figure ? 4 : 6);
  kit::styleLabel(title_, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, row.isCurrent ? 500 : 400,
                  kit::ColorToken::ink);
  content_.append(title_);
  if (row.figure) {
    figure_.set_text(*row.figure);
    figure_.set_margin_end(6);
    kit::styleLabel(figure_, kit::TypeStyle{kit::TypeStyle::Family::plexMono, 12, 16}, 500, kit::ColorToken::inkMuted);
    content_.append(figure_);
  }
  if (!row.isEnabled) fill_.set_opacity(0.4);

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) { onHover(); });
  // Motion counts as well as entering, so moving the pointer within a row takes the selection back
  // after the arrow keys moved it away.
  motion->signal_motion().connect([this](double, double) { onHover(); });
  fill_.add_controller(motion);
  auto click = Gtk::GestureClick::create();
  // A press is taken here so it reaches nothing below; only a release inside the row picks.
  Gtk::GestureClick* gesture = click.get();
  click->signal_pressed().connect(
      [gesture](int, double, double) { gesture->set_state(Gtk::EventSequenceState::CLAIMED); });
  click->signal_released().connect([this](int, double x, double y) {
    if (x >= 0 && y >= 0 && x < fill_.get_width() && y < fill_.get_height()) onPress();
  });
  fill_.add_controller(click);
}

// Paints the hover and keyboard highlight only; the accessible selected state marks the current
// Nest and is not changed here.
void SwitcherRowView::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  fill_.fill = selected ? kit::ColorToken::sidebar : kit::ColorToken::raised;
  fill_.queue_draw();
}

NestSwitcherView::NestSwitcherView(const std::vector<Nest>& nests, const std::string& shownID,
                                   const std::map<std::string, std::string>& figures, bool editable, kit::Shape shape)
    : NestPanelView(248, kit::Tokens::Radius::radiusMd, shape, "Nests", "nestSwitcher"),
      models_(switcherRows(nests, shownID, figures, editable)) {
  // Replaces the base card's wider spacing and margin; 5 points on each side leave 238 of the 248
  // for the rows.
  column().set_spacing(0);
  column().set_margin(5);
  column().set_size_request(248 - 10, -1);
  for (std::size_t i = 0; i < models_.size(); ++i) {
    // The divider goes before the first row past the Nests: with 3 Nests, ahead of index 3.
    // Without Nests there is nothing to divide.
    if (i == nests.size() && !nests.empty()) {
      divider_.set_size_request(-1, 1);
      divider_.set_margin_top(4);
      divider_.set_margin_bottom(4);
      column().append(divider_);
    }
    auto row = std::make_unique<SwitcherRowView>(models_[i], shape);
    const int index = static_cast<int>(i);
    row->onHover = [this, index] {
      // A disabled row leaves the selection where it is. The second test spares a repaint for each
      // motion event within the selected row.
      if (!models_[static_cast<std::size_t>(index)].isEnabled || selection_ == index) return;
      selection_ = index;
      updateSelection();
    };
    row->onPress = [this, index] { pick(index); };
    column().append(row->widget());
    rows_.push_back(std::move(row));
  }
  selection_ = firstSelection(models_);
  // Keys reach the controller below only while the focus is on the card or inside it.
  widget().set_focusable(true);
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return keyPressed(keyval, state); }, false);
  widget().add_controller(keys);
  updateSelection();
}

bool NestSwitcherView::keyPressed(guint keyval, Gdk::ModifierType state) {
  if (!kit::holdsOnly(state)) return false;
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_space:
    case GDK_KEY_KP_Enter:
      // The key is swallowed even when pick() finds nothing to choose.
      pick(selection_);
      return true;
    case GDK_KEY_Down:
      moveSelection(+1);
      return true;
    case GDK_KEY_Up:
      moveSelection(-1);
      return true;
    default:
      return false;
  }
}

void NestSwitcherView::pick(int index) {
  // An empty answer from pickedChoice() makes the click or key do nothing.
  if (std::optional<SwitcherChoice> choice = pickedChoice(models_, index)) onPick(*choice);
}

void NestSwitcherView::moveSelection(int step) {
  // No target, or the same row again, leaves the selection and its painting as they are.
  if (std::optional<int> next = movedSelection(models_, selection_, step); next && *next != selection_) {
    selection_ = *next;
    updateSelection();
  }
}

void NestSwitcherView::updateSelection() {
  // Rows whose state does not change return early from setSelected(), so a move redraws just the
  // old and the new row. A selection_ that matches no index clears the highlight everywhere.
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->setSelected(static_cast<int>(i) == selection_);
}

}  // namespace velmora::nests
