/*
 * Centres a themed icon in a fixed frame and lets the pointer pass through both, so that a click
 * lands on what lies beneath.
 */
#include "shell/kit/GlassView.hpp"

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::kit {
namespace {
constexpr int kSymbolSize = 12;
constexpr int kFrame = 16;
}  // namespace

GlassView::GlassView() : Glib::ObjectBase("VelmoraGlassView") {
  image_.set_from_icon_name(symbolIconName("magnifyingglass"));
  image_.set_pixel_size(kSymbolSize);
  image_.add_css_class(tokenClass(ColorToken::inkMuted));
  image_.set_can_target(false);
  image_.set_parent(*this);
  set_can_target(false);
  kit::hideFromAccessibility(*this);
  kit::hideFromAccessibility(image_);
}

// image_ is a member, not a managed child, so it has to leave its parent here, before the parent
// is finalized.
GlassView::~GlassView() { image_.unparent(); }

void GlassView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                              int& naturalBaseline) const {
  minimum = natural = kFrame;
  minimumBaseline = naturalBaseline = -1;
}

void GlassView::size_allocate_vfunc(int width, int height, int) {
  int min = 0, nat = 0, minBase = 0, natBase = 0;
  // The results are not used: GTK expects a widget to be measured before it is allocated.
  image_.measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, minBase, natBase);
  // In a 16 by 16 frame the symbol starts at 2, 2.
  place(image_, {(width - kSymbolSize) / 2.0, (height - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize});
}

}  // namespace velmora::kit
