/*
 * Draws a named image at a fixed size given at construction. Measuring and drawing both use that
 * size, so the space GTK allocates does not stretch the mark.
 */
#include "shell/kit/VelmoraMarkView.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/MarkImage.hpp"

namespace velmora::kit {
namespace {

const kit::KitClassInit::Data markClass{GTK_ACCESSIBLE_ROLE_PRESENTATION, "velmora-mark", false};

}  // namespace

VelmoraMarkView::VelmoraMarkView(kit::Size size)
    : Glib::ObjectBase("VelmoraMarkView"), kit::KitClassInit(markClass), size_(size) {
  // Pointer events pass through to whatever lies beneath.
  set_can_target(false);
}

void VelmoraMarkView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                    int& naturalBaseline) const {
  const double extent = orientation == Gtk::Orientation::HORIZONTAL ? size_.width : size_.height;
  // GTK measures in whole pixels, so a fraction is rounded up to avoid cutting the image: 20.5
  // asks for 21.
  minimum = natural = static_cast<int>(std::ceil(extent));
  // -1 tells GTK there is no baseline.
  minimumBaseline = naturalBaseline = -1;
}

void VelmoraMarkView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  MarkImage::named("SceneVelmora").draw(snapshot->gobj(), {0, 0, size_.width, size_.height});
}

}  // namespace velmora::kit
