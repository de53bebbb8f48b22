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
  // Every event the display reports has its time; the toolkit's own have none.
  const bool real = event->get_time() != GDK_CURRENT_TIME;
  const Gdk::Event::Type type = event->get_event_type();
  // A menu's own surface (a popover) reports here what it does with the pointer, its broken grab
  // when it closes: what happened to the buttons meanwhile the window never saw.
  GdkSurface* own = gtk_native_get_surface(GTK_NATIVE(window_.gobj()));
  if (type == Gdk::Event::Type::GRAB_BROKEN || gdk_event_get_surface(const_cast<GdkEvent*>(event->gobj())) != own) {
    held_.forget();
    return false;
  }
  switch (type) {
    case Gdk::Event::Type::BUTTON_PRESS:
      if (real) held_.pressed(event->get_button(), event->get_modifier_state());
      return false;
    case Gdk::Event::Type::BUTTON_RELEASE:
      if (real) held_.released(event->get_button(), event->get_modifier_state());
      return false;
    case Gdk::Event::Type::ENTER_NOTIFY:
    case Gdk::Event::Type::LEAVE_NOTIFY:
      if (real) held_.crossed(event->get_modifier_state());
      return false;
    case Gdk::Event::Type::MOTION_NOTIFY: {
      const auto motion = real ? HeldButtons::Motion::real : HeldButtons::Motion::madeUp;
      return held_.moved(motion, event->get_modifier_state()) == HeldButtons::Verdict::dropped;
    }
    default:
      return false;
  }
}

}  // namespace velmora::kit
