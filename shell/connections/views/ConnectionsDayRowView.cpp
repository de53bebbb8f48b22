/*
 * Shows a day's name as one upper-case label in a row of fixed height. setName() updates the
 * visible and the spoken text together, and the layout centres the label on its line with
 * dayLabelFrame.
 */
#include "shell/connections/views/ConnectionsDayRowView.hpp"

#include <cmath>

#include "shell/connections/views/ConnectionsLayout.hpp"
#include "shell/connections/views/ConnectionsText.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::connections {
namespace {

const kit::KitClassInit::Data dayRowClass{GTK_ACCESSIBLE_ROLE_HEADING, "velmora-connections-day", false};

}  // namespace

ConnectionsDayRowView::ConnectionsDayRowView()
    : Glib::ObjectBase("VelmoraConnectionsDayRowView"), KitClassInit(dayRowClass) {
  set_name("connections.day");
  label_.set_single_line_mode(true);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  label_.set_xalign(0);
  kit::styleLabel(label_, headingStyle, 600, kit::ColorToken::inkMuted);
  label_.set_parent(*this);
}

// The label is a member with this widget as its GTK parent, so it is detached before it is
// destroyed.
ConnectionsDayRowView::~ConnectionsDayRowView() { label_.unparent(); }

void ConnectionsDayRowView::setName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  // Glib::ustring changes the case by Unicode characters rather than by bytes. Only the label gets
  // capitals; the accessible name below keeps the original spelling.
  label_.set_text(Glib::ustring(name_).uppercase());
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name_.c_str(), -1);
  queue_allocate();
}

void ConnectionsDayRowView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                          int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? 0 : static_cast<int>(dayRowHeight);
}

void ConnectionsDayRowView::size_allocate_vfunc(int width, int, int) {
  int minimum = 0;
  int height = 0;
  int baseline = 0;
  // The label's real height is needed because dayLabelFrame centres it on the line: a 16-point
  // label starts one point above the line and ends one point below it.
  label_.measure(Gtk::Orientation::VERTICAL, -1, minimum, height, baseline, baseline);
  const kit::Rect frame = dayLabelFrame(width, kit::deviceScaleOf(*this), height);
  label_.size_allocate(Gtk::Allocation(static_cast<int>(std::floor(frame.x)), static_cast<int>(std::round(frame.y)),
                                       static_cast<int>(frame.width), static_cast<int>(frame.height)),
                       -1);
}

}  // namespace velmora::connections
