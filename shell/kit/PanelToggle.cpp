/*
 * Turns pointer releases and key presses into one onPress call that says where the press came
 * from, and keeps the accessible expanded state in step with the open flag; a press doesn't change
 * the flag, only setOpen() does.
 */
#include "shell/kit/PanelToggle.hpp"

namespace velmora::kit {

PanelToggle::PanelToggle(Shape shape) : KitControl(shape) {
  // Set at the start because setOpen(false) on a new control returns early and would leave the
  // state unset.
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_EXPANDED, FALSE, -1);
  trackHover();
  pressOnRelease([this] { onPress(PressedFrom::pointer); });
  // Enter on the keypad presses even with a modifier held.
  handleKeys([this](guint keyval, GdkModifierType state) {
    if (!isButtonPressKey(keyval, state) && keyval != GDK_KEY_KP_Enter) return false;
    onPress(PressedFrom::keyboard);
    return true;
  });
}

bool PanelToggle::setOpen(bool open) {
  if (open == isOpen_) return false;
  isOpen_ = open;
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_EXPANDED, open ? TRUE : FALSE, -1);
  return true;
}

}  // namespace velmora::kit
