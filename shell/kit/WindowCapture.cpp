/*
 * Attaches a key controller and a click gesture to a widget's window and detaches them on
 * destruction if the window still exists.
 */
#include "shell/kit/WindowCapture.hpp"

namespace velmora::kit {

WindowCapture::~WindowCapture() {
  // Null when nothing was watched or the window has gone; window_ may then dangle and must not be
  // touched.
  if (windowObject_ == nullptr) return;
  window_->remove_controller(keys_);
  window_->remove_controller(clicks_);
  g_object_remove_weak_pointer(G_OBJECT(windowObject_), reinterpret_cast<gpointer*>(&windowObject_));
}

void WindowCapture::watch(Gtk::Widget& widget, Handlers handlers) {
  if (window_ != nullptr) return;
  // Outside a window this leaves null, so a later call can try again.
  window_ = dynamic_cast<Gtk::Window*>(widget.get_root());
  if (window_ == nullptr) return;
  windowObject_ = window_->gobj();
  g_object_add_weak_pointer(G_OBJECT(windowObject_), reinterpret_cast<gpointer*>(&windowObject_));
  keys_ = Gtk::EventControllerKey::create();
  keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  // The false connects the handler before the default one, so its answer can stop the key.
  keys_->signal_key_pressed().connect(
      [key = std::move(handlers.key)](guint keyval, guint, Gdk::ModifierType state) { return key(keyval, state); },
      false);
  window_->add_controller(keys_);
  clicks_ = Gtk::GestureClick::create();
  // Button 0 listens to every mouse button.
  clicks_->set_button(0);
  clicks_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  // A raw pointer, because a RefPtr held in the gesture's own slot would keep the gesture alive
  // forever.
  Gtk::GestureClick* gesture = clicks_.get();
  clicks_->signal_pressed().connect([gesture, press = std::move(handlers.press)](int, double x, double y) {
    // Watching claims nothing: the press goes on to its target.
    gesture->set_state(Gtk::EventSequenceState::NONE);
    press(x, y);
  });
  window_->add_controller(clicks_);
}

}  // namespace velmora::kit
