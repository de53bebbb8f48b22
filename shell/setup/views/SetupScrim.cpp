/*
 * Covers its area with one colour and ends pointer input there: one controller takes presses,
 * another takes scrolls, and both add to the same counter. The colour is looked up at every
 * drawing, so a change of appearance needs only a redraw.
 */
#include "shell/setup/views/SetupScrim.hpp"

#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/snapshot.h>

#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/setup/views/SetupLabel.hpp"

namespace velmora::setup {

SetupScrim::SetupScrim() : Glib::ObjectBase("VelmoraSetupScrim") {
  set_name("setup.scrim");
  set_focusable(false);
  gtk_widget_set_cursor_from_name(gobj(), "default");
  silence(*this);
  kit::watchAppearance(*this, [this] { queue_draw(); });
  auto presses = Gtk::GestureClick::create();
  // 0 stands for any button, so middle and right presses are caught too.
  presses->set_button(0);
  // The slot holds a plain pointer, since a RefPtr to the gesture inside its own slot would keep
  // it alive for good.
  presses->signal_pressed().connect([this, gesture = presses.get()](int, double, double) {
    ++swallowed_;
    // Claiming keeps the press from bubbling on to the parents.
    gesture->set_state(Gtk::EventSequenceState::CLAIMED);
  });
  add_controller(presses);
  auto scrolls = Gtk::EventControllerScroll::create();
  scrolls->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
  scrolls->signal_scroll().connect(
      [this](double, double) {
        // True ends the scroll here, before it bubbles to the parents.
        ++swallowed_;
        return true;
      },
      false);
  add_controller(scrolls);
}

SetupScrim::~SetupScrim() = default;

void SetupScrim::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  kit::painting::fill(snapshot->gobj(), bounds, 0,
                      kit::Tokens::resolve(kit::ColorToken::ground, kit::appearanceOf(*this)));
}

}  // namespace velmora::setup
