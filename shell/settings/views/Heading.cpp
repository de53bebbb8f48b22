/*
 * Builds a heading label that shows an uppercased copy of its text and hands the original to the
 * accessibility layer.
 */
#include "shell/settings/views/Heading.hpp"

#include "shell/kit/LabelStyle.hpp"

namespace velmora::settings {
namespace {

const kit::KitClassInit::Data headingClass{GTK_ACCESSIBLE_ROLE_HEADING, "label", false};

const kit::TypeStyle headingStyle{
    .family = kit::TypeStyle::Family::system, .size = 11, .lineHeight = 14, .weight = 600, .tracking = 0.04};

}  // namespace

Heading::Heading(std::string_view text)
    : Glib::ObjectBase("VelmoraSettingsHeading"), KitClassInit(headingClass), spoken_(text) {
  set_text(Glib::ustring(spoken_).uppercase());
  kit::styleLabel(*this, headingStyle, 600, kit::ColorToken::inkMuted);
  set_halign(Gtk::Align::START);
  set_xalign(0);
  set_size_request(-1, 14);
  // Without this, assistive technologies would take the capitals from the label. The -1 ends GTK's
  // property list and must stay last.
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, spoken_.c_str(), -1);
}

}  // namespace velmora::settings
