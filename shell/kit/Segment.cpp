/*
 * Draws one radio button and reports picks through onPick, without changing its own selection.
 * Press, Space and accessible activation all end in that callback; the owner answers with
 * setSelected, which updates the accessible state and repaints.
 */
#include "shell/kit/Segment.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/TextLine.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data segmentClass{GTK_ACCESSIBLE_ROLE_RADIO, "velmora-segment"};

}  // namespace

Segment::Segment(std::string_view title, bool isSelected, std::string_view identifier)
    : Glib::ObjectBase("VelmoraSegment"),
      KitClassInit(segmentClass),
      KitControl(Shape::rounded),
      title_(title),
      isSelected_(isSelected) {
  set_name(std::string(identifier));
  setAccessibleLabel(title_);
  // Needed here because setSelected returns early when the value is unchanged, so it would never
  // announce the initial state.
  setAccessibleChecked(isSelected_);
  // A press picks at once: no tracking of the release, no highlight.
  actOnPress([this] { onPick(); });
  // The lambda reads onPick when it runs, so a callback assigned after construction is the one
  // called.
  answerPlainSpace([this] { onPick(); });
}

// Does not call onPick, so the owner can set the selection from inside a pick without looping.
void Segment::setSelected(bool selected) {
  if (selected == isSelected_) return;
  isSelected_ = selected;
  setAccessibleChecked(isSelected_);
  focusRing_.update(hasFocus_, appearance());
  queue_draw();
}

void Segment::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  queue_allocate();
  queue_draw();
}

double Segment::cornerRadius() const {
  return drawableRadius(radius_, {static_cast<double>(get_width()), static_cast<double>(get_height())});
}

// Uses the same style and weight as the drawing below; if they differed, the track would reserve
// the wrong width.
double Segment::titleWidth() { return TextLine(*this, title_, titleStyle(), 400).width(); }

void Segment::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  const Appearance look = appearance();
  const ControlColors colors = segmentColors(isSelected_);
  auto* s = snapshot->gobj();
  painting::controlBackground(s, bounds, cornerRadius(), colors, look);
  const TextLine line(*this, title_, titleStyle(), 400);
  const double scale = deviceScale();
  line.draw(s, centredOffset(bounds.width, line.width(), scale), centredOffset(bounds.height, line.height(), scale),
            Tokens::resolve(colors.title, look));
  placeRing();
  snapshotRing(snapshot);
}

}  // namespace velmora::kit
