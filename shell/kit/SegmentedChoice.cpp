/*
 * Lays out a row of segments and keeps exactly one index as the source of truth for which is
 * checked. A user's pick passes from the segment to pick, then setSelectedIndex, then onChange.
 * Measuring and allocation both use geometry, built from the title widths, the device scale and
 * the shape. The track owns its segments through unique pointers, so they must be unparented
 * before those pointers delete them.
 */
#include "shell/kit/SegmentedChoice.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data segmentedClass{GTK_ACCESSIBLE_ROLE_RADIO_GROUP, "velmora-segmented-choice", false};

}  // namespace

SegmentedChoice::SegmentedChoice(std::string_view label, const std::vector<std::string>& choices, int selectedIndex,
                                 Shape shape, std::string_view identifier)
    : Glib::ObjectBase("VelmoraSegmentedChoice"),
      KitClassInit(segmentedClass),
      selectedIndex_(selectedIndex),
      shape_(shape) {
  set_name(std::string(identifier));
  set_overflow(Gtk::Overflow::VISIBLE);
  // The segments take focus, the track never; a click moves no focus.
  set_focus_on_click(false);
  const std::string labelText(label);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, labelText.c_str(), -1);
  // A starting index outside the list matches no segment, leaving all of them unchecked.
  for (std::size_t i = 0; i < choices.size(); ++i) {
    auto segment = std::make_unique<Segment>(choices[i], static_cast<int>(i) == selectedIndex_,
                                             std::string(identifier) + "." + std::to_string(i));
    // The index is captured by value, since the loop variable is gone by the time a pick happens.
    segment->onPick = [this, index = static_cast<int>(i)] { pick(index); };
    segment->set_parent(*this);
    segments_.push_back(std::move(segment));
  }
  updateAccessibleValue();
  watchAppearance(*this, [this] { queue_draw(); });
  // Disposal by a parent comes before the C++ destructor; the segments leave the track then.
  destroyed_ = signal_destroy().connect([this] { releaseSegments(); });
}

SegmentedChoice::~SegmentedChoice() {
  // The widget's own destruction emits the signal again once the members are gone.
  destroyed_.disconnect();
  releaseSegments();
}

// Can run twice, on the destroy signal and again in the destructor: the parent check skips
// segments that have already left.
void SegmentedChoice::releaseSegments() {
  for (auto& segment : segments_) {
    if (segment->get_parent() != nullptr) segment->unparent();
  }
}

// Each segment gets its new state, and those whose state stays the same return early. An index of
// −1 clears them all.
void SegmentedChoice::setSelectedIndex(int index) {
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  for (std::size_t i = 0; i < segments_.size(); ++i) segments_[i]->setSelected(static_cast<int>(i) == index);
  updateAccessibleValue();
}

// Picking the selected segment does nothing, so a user cannot clear the choice. With 0 selected,
// pick(2) unchecks segment 0, checks segment 2, then calls onChange(2); the handler already sees 2
// from selectedIndex().
void SegmentedChoice::pick(int index) {
  if (index == selectedIndex_) return;
  setSelectedIndex(index);
  onChange(index);
}

// The segments get their new corner radius in the allocation queued here, while the track reads
// the shape when it is painted.
void SegmentedChoice::follow(Shape shape) {
  shape_ = shape;
  queue_allocate();
  queue_draw();
}

std::string SegmentedChoice::selectedTitle() const {
  // The negative test must come before the cast, which would turn −1 into a huge unsigned number.
  if (selectedIndex_ < 0 || static_cast<std::size_t>(selectedIndex_) >= segments_.size()) return {};
  return segments_[static_cast<std::size_t>(selectedIndex_)]->title();
}

SegmentedGeometry SegmentedChoice::geometry() const {
  const double scale = deviceScaleOf(*this);
  std::vector<double> widths;
  // Widths go in segment order, because allocation matches the resulting frames to segments by
  // index.
  for (const auto& segment : segments_) widths.push_back(segmentWidth(segment->titleWidth(), scale));
  return segmentedGeometry(widths, shape_);
}

// Runs after every index change, or assistive technology would keep the old title as the group's
// value.
void SegmentedChoice::updateAccessibleValue() {
  const std::string title = selectedTitle();
  if (title.empty()) {
    gtk_accessible_reset_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT);
  } else {
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, title.c_str(), -1);
  }
}

void SegmentedChoice::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  // Minimum equals natural, so the track does not ask for more room than its segments need.
  // Rounding up turns a width of 181.5 into 182, where rounding down would cut the last half
  // point.
  const Size size = geometry().intrinsic;
  minimum = natural =
      static_cast<int>(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? size.width : size.height));
  minimumBaseline = naturalBaseline = -1;
}

// The given size is ignored: segments keep their computed frames, so extra room does not stretch
// them.
void SegmentedChoice::size_allocate_vfunc(int, int, int) {
  const SegmentedGeometry placed = geometry();
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const Rect& frame = placed.segments[i];
    segments_[i]->setRadius(placed.segmentRadius);
    // GTK allocates whole pixels; the half-point widths of a 2× screen round to the pixel below.
    const Gtk::Allocation allocation(static_cast<int>(std::floor(frame.x)), static_cast<int>(std::floor(frame.y)),
                                     static_cast<int>(std::floor(frame.width)), static_cast<int>(frame.height));
    segments_[i]->size_allocate(allocation, -1);
  }
}

void SegmentedChoice::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const Appearance look = appearanceOf(*this);
  const double radius = segmentedTrackRadius(shape_);
  auto* s = snapshot->gobj();
  painting::fill(s, bounds, radius, Tokens::resolve(ColorToken::raised, look));
  painting::stroke(s, bounds, radius, 1, Tokens::resolve(ColorToken::border, look));
  // Comes after the fill and border so the segments lie on top; this override must draw the
  // children itself.
  for (const auto& segment : segments_) snapshot_child(*segment, snapshot);
}

}  // namespace velmora::kit
