/*
 * Feeds a widget's pointer enter, pointer leave and unmap signals into an OfferHold.
 */
#include "shell/memory/views/OfferHoldPointer.hpp"

#include <gtkmm/eventcontrollermotion.h>
#include <sigc++/adaptors/track_obj.h>

namespace velmora::memory {

void followPointer(Gtk::Widget& view, OfferHold& hold) {
  auto motion = Gtk::EventControllerMotion::create();
  // track_obj disconnects the slot along with the view, since the lambda keeps only a reference to
  // the hold.
  motion->signal_enter().connect(sigc::track_obj([&hold](double, double) { hold.setHovered(true); }, view));
  motion->signal_leave().connect(sigc::track_obj([&hold] { hold.setHovered(false); }, view));
  view.add_controller(motion);
  view.signal_unmap().connect([&hold] { hold.reset(); });
}

}  // namespace velmora::memory
