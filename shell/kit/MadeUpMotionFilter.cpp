#include "shell/kit/MadeUpMotionFilter.hpp"

#include <gtk/gtk.h>

namespace velmora::kit {

MadeUpMotionFilter::MadeUpMotionFilter(Gtk::Widget& window) : window_(window) {
  events_ = Gtk::EventControllerLegacy::create();
  events_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  events_->signal_event().connect(sigc::mem_fun(*this, &MadeUpMotionFilter::event), false);
  window_.add_controller(events_);
}

MadeUpMotionFilter::~MadeUpMotionFilter() {
  // A window the toolkit has already taken apart has no controllers left to remove.
  GtkWidget* owner = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(events_->gobj()));
  if (owner != nullptr && owner == window_.gobj()) window_.remove_controller(events_);
}

bool MadeUpMotionFilter::event(const Glib::RefPtr<const Gdk::Event>& event) {
  switch (event->get_event_type()) {
    case Gdk::Event::Type::BUTTON_PRESS:
      held_.pressed(event->get_button());
      return false;
    case Gdk::Event::Type::BUTTON_RELEASE:
      held_.released(event->get_button());
      return false;
    case Gdk::Event::Type::MOTION_NOTIFY: {
      // Every motion the display reports has its time; the toolkit's own have none.
      const auto motion =
          event->get_time() == GDK_CURRENT_TIME ? HeldButtons::Motion::madeUp : HeldButtons::Motion::real;
      return held_.moved(motion, event->get_modifier_state()) == HeldButtons::Verdict::dropped;
    }
    default:
      return false;
  }
}

}  // namespace velmora::kit
