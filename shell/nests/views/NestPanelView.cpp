/*
 * Provides the card that floating Nest panels are built on, along with small builders for titles,
 * labelled fields, notes and button rows. The constructor styles the fill and sets an inset column
 * in it; derived panels append their content there and can register a Return action through
 * setDefaultAction(). The builders return managed widgets, so the container each is added to takes
 * over its lifetime.
 */
#include "shell/nests/views/NestPanelView.hpp"

#include <gdk/gdkkeysyms.h>

#include <string>

#include "shell/kit/ChordModifiers.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/TypeStyle.hpp"

namespace velmora::nests {

namespace {
void setAccessibleLabel(Gtk::Widget& widget, std::string_view label) {
  // The C call needs a terminating null, which a string_view does not guarantee, hence the copy.
  const std::string text(label);
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}
}  // namespace

NestPanelView::NestPanelView(int width, kit::Tokens::Radius radius, kit::Shape shape, std::string_view label,
                             std::string_view identifier)
    : shape_(shape), radius_(radius) {
  background_.stylePanel(shape, radius);
  background_.set_size_request(width, -1);
  background_.set_name(std::string(identifier));
  setAccessibleLabel(background_, label);
  column_.set_margin(17);
  // Takes off the 17-point margin on both sides: a width of 300 leaves a column of 266.
  column_.set_size_request(width - 34, -1);
  background_.setChild(column_);
}

NestPanelView::~NestPanelView() = default;

void NestPanelView::setDefaultAction(std::function<void()> action) {
  // A later call replaces the earlier action instead of adding a second one beside it.
  if (returnKey_) background_.remove_controller(returnKey_);
  // The controller stays in GTK's default bubble phase, so a focused child sees Return first and
  // the action runs only if the child lets the key pass.
  returnKey_ = Gtk::EventControllerKey::create();
  returnKey_->signal_key_pressed().connect(
      [action = std::move(action)](guint keyval, guint, Gdk::ModifierType state) {
        const bool isReturn = keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
        if (!isReturn || !kit::holdsOnly(state)) return false;
        action();
        return true;
      },
      false);
  background_.add_controller(returnKey_);
}

// Restyles the card alone, with the radius kept from construction; the fields and buttons in the
// column are not touched.
void NestPanelView::follow(kit::Shape shape) {
  shape_ = shape;
  background_.stylePanel(shape, radius_);
  background_.queue_draw();
}

kit::TextButton::Options panelButtonOptions(kit::TextButton::Style style, kit::Shape shape, std::string identifier) {
  kit::TextButton::Options options;
  options.style = style;
  options.shape = shape;
  options.identifier = std::move(identifier);
  options.radius = kit::Tokens::Radius::radiusMd;
  options.hoverFill = kit::ColorToken::ground;
  return options;
}

Gtk::Label* panelTitle(std::string_view text) {
  auto* label = Gtk::make_managed<Gtk::Label>(std::string(text));
  label->set_xalign(0);
  kit::styleLabel(*label, kit::TypeStyle{kit::TypeStyle::Family::system, 15, 20}, 600, kit::ColorToken::ink);
  return label;
}

Gtk::Box* labelledField(std::string_view text, Gtk::Widget& field) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
  auto* label = Gtk::make_managed<Gtk::Label>(std::string(text));
  label->set_xalign(0);
  kit::styleLabel(*label, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 500, kit::ColorToken::ink);
  box->append(*label);
  box->append(field);
  return box;
}

Gtk::Label* panelNote(std::string_view text, std::string_view identifier) {
  auto* label = Gtk::make_managed<Gtk::Label>(std::string(text));
  label->set_xalign(0);
  label->set_wrap(true);
  // One character as the maximum keeps the natural width small, so a long note wraps at the width
  // the panel gives it instead of widening the panel.
  label->set_max_width_chars(1);
  label->set_hexpand(true);
  label->set_name(std::string(identifier));
  kit::styleLabel(*label, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 400, kit::ColorToken::inkMuted);
  return label;
}

Gtk::Box* buttonRow(const std::vector<Gtk::Widget*>& leading, const std::vector<Gtk::Widget*>& trailing) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_margin_top(4);
  auto* start = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  auto* end = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  // This box takes the spare width and sits at its end, which pushes the trailing views to the far
  // side even when there are no leading ones.
  end->set_hexpand(true);
  end->set_halign(Gtk::Align::END);
  for (Gtk::Widget* w : leading) start->append(*w);
  for (Gtk::Widget* w : trailing) end->append(*w);
  row->append(*start);
  row->append(*end);
  return row;
}

}  // namespace velmora::nests
