/*
 * Draws and runs an on/off switch whose state is the single flag isOn_. A press, plain Space and
 * the accessible activation all go through turnByUser, which flips the flag with setOn and then
 * calls onChange. Painting and the corner radius both take their measures from switchGeometry, so
 * they agree for the current size, state and shape.
 */
#include "shell/kit/SwitchControl.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {
namespace {

const KitClassInit::Data switchClass{GTK_ACCESSIBLE_ROLE_SWITCH, "velmora-switch"};

}  // namespace

SwitchControl::SwitchControl(std::string_view label, bool isOn, Shape shape, std::string_view identifier)
    : Glib::ObjectBase("VelmoraSwitchControl"), KitClassInit(switchClass), KitControl(shape), isOn_(isOn) {
  set_name(std::string(identifier));
  setAccessibleLabel(label);
  setAccessibleChecked(isOn_);
  dimWhenDisabled();
  // A click turns the switch on the press itself; the knob is not dragged.
  actOnPress([this] { turnByUser(); });
  answerPlainSpace([this] { turnByUser(); });
}

// Setting the current value again returns early, without a redraw or an accessible update.
void SwitchControl::setOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  focusRing_.update(hasFocus_, appearance());
  setAccessibleChecked(isOn_);
  queue_draw();
}

void SwitchControl::setEnabled(bool enabled) { set_sensitive(enabled); }

void SwitchControl::turnByUser() {
  // Every user path ends here, so this one check keeps an insensitive switch from turning.
  if (!is_sensitive()) return;
  // The state changes before onChange runs, so a handler that calls isOn() sees the value it was
  // handed.
  setOn(!isOn_);
  // Updating the checked state above is what assistive technologies hear as the value change.
  onChange(isOn_);
}

double SwitchControl::cornerRadius() const {
  return switchGeometry(Size{static_cast<double>(get_width()), static_cast<double>(get_height())}, isOn_, shape_)
      .trackRadius;
}

void SwitchControl::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                  int& naturalBaseline) const {
  const double extent = orientation == Gtk::Orientation::HORIZONTAL ? kSwitchSize.width : kSwitchSize.height;
  // Minimum and natural are the same, so the switch asks for one fixed size; -1 reports no
  // baseline.
  minimum = natural = static_cast<int>(extent);
  minimumBaseline = naturalBaseline = -1;
}

void SwitchControl::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Size bounds{static_cast<double>(get_width()), static_cast<double>(get_height())};
  const SwitchGeometry geometry = switchGeometry(bounds, isOn_, shape_);
  const SwitchColors colors = switchColors(isOn_);
  const Appearance look = appearance();
  auto* s = snapshot->gobj();
  // The order of drawing matters: the knob goes over the track and the ring over both.
  painting::fill(s, Rect{0, 0, bounds.width, bounds.height}, geometry.trackRadius, Tokens::resolve(colors.track, look));
  painting::fill(s, geometry.knob, geometry.knobRadius, Tokens::resolve(colors.knob, look));
  placeRing();
  snapshotRing(snapshot);
}

}  // namespace velmora::kit
