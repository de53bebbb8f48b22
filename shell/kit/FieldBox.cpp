/*
 * Draws a filled, outlined box with a focus ring around a single child widget. The fill and the
 * child are parented by hand, so this code also measures, places, draws and unparents them.
 * follow() sets the radius that the fill and the ring share, while setHasFocus() stores the focus
 * state and updates the ring from it.
 */
#include "shell/kit/FieldBox.hpp"

#include <gtkmm/gestureclick.h>
#include <gtkmm/snapshot.h>
#include <sigc++/adaptors/track_obj.h>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {

FieldBox::FieldBox(Shape shape) : Glib::ObjectBase("VelmoraFieldBox"), fill_(kit::ColorToken::raised) {
  // The field inside speaks for the box.
  quietContainer(*this);
  fill_.outline = kit::ColorToken::border;
  fill_.set_parent(*this);
  follow(shape);
  auto click = Gtk::GestureClick::create();
  // The capture phase runs before the child's own gestures, so a press on the child reaches
  // onClick() too.
  click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  // track_obj drops the connection when the box is destroyed, so the captured `this` is not used
  // after that.
  click->signal_pressed().connect(sigc::track_obj([this](int, double, double) { onClick(); }, *this));
  add_controller(click);
  // Replays the stored focus state so that the ring is updated with the new appearance.
  kit::watchAppearance(*this, [this] { setHasFocus(hasFocus_); });
}

FieldBox::~FieldBox() {
  while (Gtk::Widget* child = get_first_child()) child->unparent();
}

void FieldBox::setChild(Gtk::Widget& child) {
  child_ = &child;
  child.set_parent(*this);
}

void FieldBox::setHasFocus(bool focused) {
  hasFocus_ = focused;
  ring_.update(focused, kit::appearanceOf(*this));
  queue_draw();
}

void FieldBox::follow(Shape shape) {
  radius_ = shape == Shape::flat ? 0 : 6;
  fill_.cornerRadius = radius_;
  fill_.queue_draw();
  // The ring receives its radius only in size_allocate_vfunc, so a redraw alone would leave it
  // with the old one.
  queue_allocate();
}

void FieldBox::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                             int& minimumBaseline, int& naturalBaseline) const {
  minimum = natural = 0;
  // -1 tells GTK there is no baseline; the child's own baselines are read but not passed on.
  minimumBaseline = naturalBaseline = -1;
  if (child_ != nullptr) {
    int childMinBase = -1;
    int childNatBase = -1;
    child_->measure(orientation, forSize, minimum, natural, childMinBase, childNatBase);
  }
}

void FieldBox::size_allocate_vfunc(int width, int height, int) {
  place(fill_, {0, 0, double(width), double(height)});
  if (child_ != nullptr) place(*child_, {0, 0, double(width), double(height)});
  ring_.place({0, 0, double(width), double(height)}, radius_);
}

void FieldBox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Drawing order is stacking order: the fill lies beneath the child and the ring on top.
  snapshot_child(fill_, snapshot);
  if (child_ != nullptr) snapshot_child(*child_, snapshot);
  ring_.snapshot(snapshot->gobj());
}

}  // namespace velmora::kit
