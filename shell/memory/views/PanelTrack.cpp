#include "shell/memory/views/PanelTrack.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/views/MeterColors.hpp"

namespace velmora::memory {

PanelTrack::PanelTrack(kit::Shape shape) : Glib::ObjectBase("VelmoraPanelTrack"), shape_(shape) {
  kit::hideFromAccessibility(*this);
}

void PanelTrack::setState(MeterState state) {
  if (state == state_) return;
  state_ = state;
  queue_draw();
}

double PanelTrack::fillWidth(double share, double scale) const {
  return std::max(0.0, kit::roundToPixels((get_width() - 2) * share, scale));
}

void PanelTrack::setShare(double share, kit::Animated animated) {
  share = std::clamp(share, 0.0, 1.0);
  if (share == share_) return;
  share_ = share;
  // The panel takes a reading every second, which mostly moves the fill by less than a pixel. Only a
  // step of more than one device pixel is worth easing: a smaller one would draw a dozen frames to
  // show one change or none.
  const double scale = kit::deviceScaleOf(*this);
  const auto step = std::lround(std::abs(fillWidth(share, scale) - fillWidth(fill_.shown(), scale)) * scale);
  if (animated == kit::Animated::yes && step > 1) {
    fill_.easeTo(share);
    return;
  }
  const bool redraw = step > 0 || fill_.isMoving();
  fill_.jumpTo(share);
  if (redraw) queue_draw();
}

void PanelTrack::follow(kit::Shape shape) {
  shape_ = shape;
  queue_draw();
}

void PanelTrack::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double width = get_width(), height = get_height();
  if (width <= 0 || height <= 0) return;
  const kit::Appearance look = kit::appearanceOf(*this);
  const double cap = shape_ == kit::Shape::rounded ? 9999 : 0;
  const kit::Rect bounds{0, 0, width, height};
  auto* raw = snapshot->gobj();
  kit::painting::fill(raw, bounds, std::min(height / 2, cap), kit::Tokens::resolve(kit::ColorToken::raised, look));
  const double fill = fillWidth(fill_.shown(), kit::deviceScaleOf(*this));
  if (fill > 0) {
    kit::painting::fill(raw, {1, 1, fill, height - 2}, std::min((height - 2) / 2, cap),
                        kit::Tokens::resolve(meterColor(state_), look));
  }
  kit::painting::stroke(raw, bounds, std::min(height / 2, cap), 1, kit::Tokens::resolve(kit::ColorToken::border, look));
}

}  // namespace velmora::memory
