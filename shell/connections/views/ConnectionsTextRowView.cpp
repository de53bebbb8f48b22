/*
 * Shows a wrapped paragraph, optionally followed by a muted detail on a new line, under a variable
 * gap. Both texts share one label, and showText() rebuilds its content and colours whenever the
 * text or the appearance changes. The height depends on the width, so measure_vfunc has to wrap at
 * the same label width that size_allocate_vfunc later gives.
 */
#include "shell/connections/views/ConnectionsTextRowView.hpp"

#include <cmath>

#include "shell/connections/views/ConnectionsLayout.hpp"
#include "shell/connections/views/ConnectionsText.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::connections {
namespace {

const kit::KitClassInit::Data textRowClass{GTK_ACCESSIBLE_ROLE_LABEL, "velmora-connections-text", false};

}  // namespace

ConnectionsTextRowView::ConnectionsTextRowView()
    : Glib::ObjectBase("VelmoraConnectionsTextRowView"), KitClassInit(textRowClass) {
  set_name("connections.text");
  label_.set_wrap(true);
  // Breaks between words where it can, and inside a word that is too long for the line, so the
  // text stays within the column.
  label_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  label_.set_xalign(0);
  label_.set_yalign(0);
  label_.set_parent(*this);
  // The detail's colour is resolved for the appearance, so it follows a change of it.
  kit::watchAppearance(*this, [this] { showText(); });
}

ConnectionsTextRowView::~ConnectionsTextRowView() { label_.unparent(); }

void ConnectionsTextRowView::setText(const ConnectionsRowText& text) {
  // hasText_ lets the first call through even if the text equals the initial value of text_;
  // otherwise the accessible label would not be set.
  if (text == text_ && hasText_) return;
  text_ = text;
  hasText_ = true;
  showText();
  // The spoken form joins title and detail with a space, where the label has a line break.
  const std::string spoken = text_.detail ? text_.text + " " + *text_.detail : text_.text;
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, spoken.c_str(), -1);
}

void ConnectionsTextRowView::showText() {
  const std::string shown = text_.detail ? text_.text + "\n" + *text_.detail : text_.text;
  label_.set_text(shown);
  kit::styleLabel(label_, bodyStyle, 400, text_.color);
  if (text_.detail) {
    // Starts from the attributes the label has after styleLabel() and adds to them, so the type
    // style is kept. The styling therefore has to come before this block.
    Pango::AttrList attributes = label_.get_attributes();
    const Gdk::RGBA muted = kit::Tokens::resolve(kit::ColorToken::inkMuted, kit::appearanceOf(*this));
    auto color = Pango::Attribute::create_attr_foreground(static_cast<guint16>(muted.get_red_u()),
                                                          static_cast<guint16>(muted.get_green_u()),
                                                          static_cast<guint16>(muted.get_blue_u()));
    // Pango counts in bytes, as std::string::size() does, so text outside ASCII needs no
    // conversion. A 5-byte title and a 4-byte detail give 6 to 10: the start skips the line break
    // and the end is exclusive.
    color.set_start_index(static_cast<unsigned>(text_.text.size() + 1));
    color.set_end_index(static_cast<unsigned>(shown.size()));
    attributes.insert(color);
    label_.set_attributes(attributes);
  }
  queue_resize();
}

void ConnectionsTextRowView::setGap(double gap) {
  if (gap == gap_) return;
  gap_ = gap;
  // The gap is part of the measured height, so a new allocation alone would not be enough.
  queue_resize();
}

void ConnectionsTextRowView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                           int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    minimum = natural = 0;
    return;
  }
  // Measured at the content width the row would have (scale 2 until the row is in a window), plus
  // the 4 points a label is wider than its text.
  const double width = forSize < 0 ? widestContent + sideMargins : forSize;
  const int labelWidth = static_cast<int>(contentWidth(width, kit::deviceScaleOf(*this)) + 4);
  int labelMinimum = 0;
  int labelNatural = 0;
  int baseline = 0;
  label_.measure(Gtk::Orientation::VERTICAL, labelWidth, labelMinimum, labelNatural, baseline, baseline);
  // Rounded up so that a fractional gap cannot cut into the text: 36 points of text under a gap of
  // 24 make 60.
  minimum = natural = static_cast<int>(std::ceil(labelNatural + gap_));
}

void ConnectionsTextRowView::size_allocate_vfunc(int width, int height, int) {
  // The gap is taken off the top again here, which leaves the label the height it measured.
  const kit::Rect frame = textLabelFrame(width, height, kit::deviceScaleOf(*this), gap_);
  label_.size_allocate(Gtk::Allocation(static_cast<int>(std::floor(frame.x)), static_cast<int>(std::floor(frame.y)),
                                       static_cast<int>(frame.width), static_cast<int>(frame.height)),
                       -1);
}

}  // namespace velmora::connections
