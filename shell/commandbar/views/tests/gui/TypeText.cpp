#include "shell/commandbar/views/tests/gui/TypeText.hpp"

// The C++ toolkit headers first: Xlib's macros clash with names in them.
#include "tests/support/RealInput.hpp"
// clang-format off
#include <gdk/gdkkeysyms.h>
#include <gdk/x11/gdkx.h>
#include <X11/XKBlib.h>
// clang-format on

namespace velmora::commandbar::testing {

void typeText(const std::string& text) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  for (const char c : text) {
    const guint keyval = gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(c)));
    const KeyCode code = XKeysymToKeycode(display, keyval);
    if (XkbKeycodeToKeysym(display, code, 0, 0) == keyval) {
      testsupport::typeChord({keyval});
    } else {
      testsupport::typeChord({GDK_KEY_Shift_L, keyval});
    }
  }
}

}  // namespace velmora::commandbar::testing
