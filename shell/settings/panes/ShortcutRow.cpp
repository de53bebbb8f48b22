/*
 * Lays out one shortcut as a row, with the command's name at the start and its keys in a cap at
 * the end.
 */
#include "shell/settings/panes/ShortcutRow.hpp"

#include "shell/kit/LabelStyle.hpp"

namespace velmora::settings {

namespace {

const kit::KitClassInit::Data rowClass{GTK_ACCESSIBLE_ROLE_LABEL, "velmora-shortcut-row", false};

}  // namespace

ShortcutRow::ShortcutRow(const ShortcutList::Shown& shown, kit::Shape shape)
    : Glib::ObjectBase("VelmoraShortcutRow"),
      KitClassInit(rowClass),
      Gtk::Box(Gtk::Orientation::HORIZONTAL, 12),
      spoken_(shown.spoken),
      keyCap_(shown.keys, shape) {
  set_size_request(-1, 34);
  name_.set_text(shown.name);
  kit::styleLabel(name_, {kit::TypeStyle::Family::system, 13, 18}, 400, kit::ColorToken::ink);
  name_.set_xalign(0);
  name_.set_ellipsize(Pango::EllipsizeMode::END);
  // The name takes all spare width, which pushes the key cap to the end; a name too long for the
  // space is cut with an ellipsis.
  name_.set_hexpand(true);
  name_.set_valign(Gtk::Align::CENTER);
  keyCap_.set_halign(Gtk::Align::END);
  keyCap_.set_valign(Gtk::Align::CENTER);
  append(name_);
  append(keyCap_);
  // Gives assistive technologies the row's whole sentence as its label, such as "New tab, Control
  // T".
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, spoken_.c_str(), -1);
}

}  // namespace velmora::settings
