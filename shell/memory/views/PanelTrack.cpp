#include "shell/memory/views/PanelTrack.hpp"

#include <algorithm>

#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/memory/views/MeterColors.hpp"

namespace velmora::memory {

PanelTrack::PanelTrack(kit::Shape shape) : Glib::ObjectBase("VelmoraPanelTrack"), shape_(shape) {
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

void PanelTrack::setState(MeterState state) {
  if (state == state_) return;
  state_ = state;
  queue_draw();
}

void PanelTrack::setShare(double share, kit::Animated animated) {
  share = std::clamp(share, 0.0, 1.0);
  if (share == share_) return;
  share_ = share;
  if (animated == kit::Animated::yes) {
    fill_.easeTo(share);
  } else {
    fill_.jumpTo(share);
    queue_draw();
  }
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
  const double scale = kit::deviceScaleOf(*this);
  const double fill = std::max(0.0, kit::roundToPixels((width - 2) * fill_.shown(), scale));
  if (fill > 0) {
    kit::painting::fill(raw, {1, 1, fill, height - 2}, std::min((height - 2) / 2, cap),
                        kit::Tokens::resolve(meterColor(state_), look));
  }
  kit::painting::stroke(raw, bounds, std::min(height / 2, cap), 1, kit::Tokens::resolve(kit::ColorToken::border, look));
}

}  // namespace velmora::memory
