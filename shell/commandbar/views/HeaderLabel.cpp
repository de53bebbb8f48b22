/*
 * Styles a single-line label once at construction, then gives each new title two forms: the
 * upper-cased text to draw and the original as the accessible name.
 */
#include "shell/commandbar/views/HeaderLabel.hpp"

#include <glib.h>

#include "shell/kit/LabelStyle.hpp"

namespace velmora::commandbar {

namespace {

const kit::KitClassInit::Data kHeaderClass{GTK_ACCESSIBLE_ROLE_HEADING, "commandbarheader", false};
// System 11/14 at weight 600, kerned 0.44 points.
const kit::TypeStyle kHeaderStyle{kit::TypeStyle::Family::system, 11, 14, 600, 0.04};

}  // namespace

HeaderLabel::HeaderLabel() : Glib::ObjectBase("VelmoraCommandBarHeader"), kit::KitClassInit(kHeaderClass) {
  kit::styleLabel(*this, kHeaderStyle, 600, kit::ColorToken::inkMuted);
  set_single_line_mode(true);
  set_xalign(0);
  // The two margins match the 4 points that `listLayout` adds to a header's text width.
  set_margin_start(2);
  set_margin_end(2);
}

void HeaderLabel::setTitle(const std::string& title) {
  // The first empty title also returns here, since `title_` starts empty.
  if (title == title_) return;
  title_ = title;
  // The upper-cased copy is newly allocated, so it is freed once the label has its text.
  gchar* upper = g_utf8_strup(title.c_str(), static_cast<gssize>(title.size()));
  set_text(upper);
  g_free(upper);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, title.c_str(), -1);
}

}  // namespace velmora::commandbar
