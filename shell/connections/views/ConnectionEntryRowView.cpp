/*
 * Shows one connection as five child labels over a hand-painted card slice and dot. update()
 * stores the entry and its place in the day, size_allocate_vfunc measures the texts and lets
 * entryRowFrames work out the rectangles, and snapshot_vfunc paints from the frames_ that the last
 * layout left. A change of shape, flags or time width therefore queues an allocation as well as a
 * redraw, because painting alone would reuse the old rectangles.
 */
#include "shell/connections/views/ConnectionEntryRowView.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/connections/views/ConnectionsText.hpp"
#include "shell/kit/CardSegment.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::connections {
namespace {

const kit::KitClassInit::Data entryRowClass{GTK_ACCESSIBLE_ROLE_LABEL, "velmora-connections-entry", false};

// A row without an entry gets the same muted dot as the muted tone, so painting needs no special
// case before the first update().
kit::ColorToken toneColor(const std::optional<ConnectionsEntry>& entry) {
  if (!entry) return kit::ColorToken::inkMuted;
  switch (entry->words.tone) {
    case velmora_interface::ConnectionTone::ok:
      return kit::ColorToken::ok;
    case velmora_interface::ConnectionTone::danger:
      return kit::ColorToken::danger;
    case velmora_interface::ConnectionTone::muted:
      break;
  }
  return kit::ColorToken::inkMuted;
}

// Allocations take whole units: the position is rounded to the nearest one, while the width is cut
// down so that a label never gets more than its frame. A frame at x 15.5 with width 80.7 becomes
// 16 and 80. The -1 stands for no baseline.
void place(Gtk::Label& label, const kit::Rect& frame) {
  label.size_allocate(Gtk::Allocation(static_cast<int>(std::round(frame.x)), static_cast<int>(std::round(frame.y)),
                                      static_cast<int>(std::floor(frame.width)), static_cast<int>(frame.height)),
                      -1);
}

}  // namespace

ConnectionEntryRowView::ConnectionEntryRowView(kit::Shape shape)
    : Glib::ObjectBase("VelmoraConnectionEntryRowView"), KitClassInit(entryRowClass), shape_(shape) {
  set_name("connections.entry");
  // Clips what is drawn to the row's own bounds, so no part of the card slice reaches the
  // neighbouring rows.
  set_overflow(Gtk::Overflow::HIDDEN);
  const std::pair<kit::QuietLabel*, kit::ColorToken> labels[] = {{&time_, kit::ColorToken::inkMuted},
                                                                 {&name_, kit::ColorToken::ink},
                                                                 {&host_, kit::ColorToken::inkMuted},
                                                                 {&outcome_, kit::ColorToken::ink},
                                                                 {&line_, kit::ColorToken::inkMuted}};
  for (const auto& [label, color] : labels) {
    label->set_single_line_mode(true);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_xalign(0);
    label->set_parent(*this);
    // Tabular digits all have the same advance, which keeps the times aligned from row to row. The
    // other texts keep proportional digits.
    kit::styleLabel(*label, bodyStyle, 400, color,
                    label == &time_ ? kit::TextLine::Digits::tabular : kit::TextLine::Digits::proportional);
  }
  // The card's and dot's colours are resolved in snapshot_vfunc, so a redraw is enough to bring
  // them up to date.
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

ConnectionEntryRowView::~ConnectionEntryRowView() {
  // The labels are members, but GTK holds them as children since set_parent(), so they must be
  // detached before they are destroyed.
  for (kit::QuietLabel* label : {&time_, &name_, &host_, &outcome_, &line_}) label->unparent();
}

void ConnectionEntryRowView::update(const ConnectionsEntry& entry, bool isFirst, bool isLast, double timeWidth) {
  // entry_ is empty until the first call, so that call writes every text.
  if (!entry_ || *entry_ != entry) {
    entry_ = entry;
    time_.set_text(entry.time);
    name_.set_text(entry.words.name);
    host_.set_text(entry.words.host);
    outcome_.set_text(entry.words.outcome);
    // The list reuses row views, so an entry without a detail has to switch off the tooltip that
    // the previous entry may have left.
    if (entry.words.detail)
      outcome_.set_tooltip_text(*entry.words.detail);
    else
      outcome_.set_has_tooltip(false);
    line_.set_text(entry.words.line);
    line_.set_visible(!entry.words.line.empty());
    // The row carries the whole entry as one accessible label. The final -1 ends the property list
    // and must stay.
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, entry.label.c_str(), -1);
  }
  isFirst_ = isFirst;
  isLast_ = isLast;
  timeWidth_ = timeWidth;
  queue_allocate();
  queue_draw();
}

void ConnectionEntryRowView::follow(kit::Shape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  queue_allocate();
  queue_draw();
}

void ConnectionEntryRowView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                           int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  // A day's first row is one point taller, which matches the one-point shift of its texts in
  // entryRowFrames. The zero width lets the list become as narrow as its container wants.
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? 0 : (isFirst_ ? 60 : 59);
}

void ConnectionEntryRowView::size_allocate_vfunc(int width, int height, int) {
  int minimum = 0;
  int labelHeight = 0;
  int baseline = 0;
  // One height serves all five labels because the constructor gives them the same type style. The
  // baselines are not used, so both go into one variable.
  name_.measure(Gtk::Orientation::VERTICAL, -1, minimum, labelHeight, baseline, baseline);
  frames_ = entryRowFrames({.width = static_cast<double>(width),
                            .height = static_cast<double>(height),
                            .scale = kit::deviceScaleOf(*this),
                            .isFirst = isFirst_,
                            .isLast = isLast_,
                            .rounded = shape_ == kit::Shape::rounded,
                            .timeWidth = timeWidth_,
                            .outcomeWidth = kit::textWidth(outcome_),
                            .hostWidth = kit::textWidth(host_),
                            .nameWidth = kit::textWidth(name_),
                            .labelHeight = static_cast<double>(labelHeight)});
  place(time_, frames_.time);
  place(name_, frames_.name);
  // Child visibility hides the host without touching its visible property, which would ask for
  // another resize in the middle of this layout.
  host_.set_child_visible(!frames_.hostHidden);
  place(host_, frames_.host);
  place(outcome_, frames_.outcome);
  place(line_, frames_.line);
}

void ConnectionEntryRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Appearance look = kit::appearanceOf(*this);
  auto* s = snapshot->gobj();
  kit::paintCardSegment(s, frames_, std::nullopt, look);
  kit::painting::fill(s, frames_.dot, frames_.dotRadius, kit::Tokens::resolve(toneColor(entry_), look));
  // The base class draws the child labels, so it comes last to put the texts above the card and
  // the dot.
  Gtk::Widget::snapshot_vfunc(snapshot);
}

}  // namespace velmora::connections
