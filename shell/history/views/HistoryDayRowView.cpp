/*
 * Shows a day's name as a heading made of a single label. The label displays the name in capitals
 * and is hidden from assistive technologies, while the row itself carries the name as written.
 * configure stores what changed and queues an allocation, in which dayLabelFrame places the label
 * from the row's width and whether it is the first row.
 */
#include "shell/history/views/HistoryDayRowView.hpp"

#include <glib.h>

#include <cmath>

#include "shell/history/views/HistoryLayout.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::history {
namespace {

const kit::KitClassInit::Data kDayRowClass{GTK_ACCESSIBLE_ROLE_HEADING, "historyday", false};
const kit::TypeStyle kDayStyle{kit::TypeStyle::Family::system, 11, 14, 600, 0.04};

// Capitalizes by Unicode rules, so the result can differ in byte length from the input. GLib
// allocates the string, which is copied and then freed here.
std::string upperCased(const std::string& text) {
  gchar* upper = g_utf8_strup(text.c_str(), -1);
  std::string out = upper ? upper : text;
  g_free(upper);
  return out;
}

}  // namespace

HistoryDayRowView::HistoryDayRowView() : Glib::ObjectBase("VelmoraHistoryDayRow"), kit::KitClassInit(kDayRowClass) {
  set_name("history.day");
  kit::styleLabel(label_, kDayStyle, 600, kit::ColorToken::inkMuted);
  label_.set_single_line_mode(true);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  label_.set_xalign(0);
  label_.set_margin_start(2);
  label_.set_margin_end(2);
  label_.set_can_target(false);
  // The row's own accessible label speaks the name; leaving the label visible to assistive
  // technologies would repeat it.
  gtk_accessible_update_state(GTK_ACCESSIBLE(label_.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
  label_.set_parent(*this);
  set_can_target(false);
}

// GTK expects a child set with set_parent to be unparented before its parent is finalized.
HistoryDayRowView::~HistoryDayRowView() { label_.unparent(); }

void HistoryDayRowView::configure(const std::string& name, bool isFirst) {
  if (isFirst != isFirst_) {
    isFirst_ = isFirst;
    queue_allocate();
  }
  // Checked after isFirst, so a row that keeps its name but changes place is still laid out again.
  if (name == name_) return;
  name_ = name;
  label_.set_text(upperCased(name));
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
  queue_allocate();
}

void HistoryDayRowView::size_allocate_vfunc(int width, int, int) {
  const double labelHeight = std::ceil(kit::naturalSize(label_).height);
  kit::place(label_, dayLabelFrame(width, kit::deviceScaleOf(*this), isFirst_, labelHeight));
}

}  // namespace velmora::history
