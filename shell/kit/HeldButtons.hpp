#pragma once

#include <gdkmm/enums.h>

namespace velmora::kit {

// The pointer buttons (the first three) that a window's own events say are down, in the order the
// events reached it, and what that makes of a motion.
//
// After a change of layout under the pointer the toolkit makes up a motion, so that widgets learn
// what is under it now. It takes the buttons from the display as they are at that moment, not as
// the window's events have them: a button the user has already let go of, whose release the window
// has not read yet, shows as up. A click gesture takes such a motion for a press that ended without
// a release, drops the press, and the release that follows clicks nothing. On a busy machine a
// click released while the window still caught up with its press was lost that way.
//
// The record must never outlive what the window saw: a release can go to another surface (a menu
// that opened while the button was down takes the pointer), and a record left holding that button
// would drop every made-up motion after it. So every real event sets the record from the buttons it
// carries, and a grab taken from the window forgets it.
class HeldButtons {
 public:
  enum class Motion { real, madeUp };
  enum class Verdict { passes, dropped };

  // A real press or release: `state` holds the buttons down just before it.
  void pressed(unsigned button, Gdk::ModifierType state);
  void released(unsigned button, Gdk::ModifierType state);
  // The pointer entered or left the window for real: `state` holds the buttons down then.
  void crossed(Gdk::ModifierType state);
  // The window's events may have missed a press or a release (its pointer grab was broken, another
  // surface had the pointer): nothing is taken as held until a real event says so.
  void forget();
  // A motion in the window: a real one carries the buttons as they were when it happened, and the
  // record follows it; a made-up one that says a held button is up is dropped, its release being
  // still on the way.
  Verdict moved(Motion motion, Gdk::ModifierType state);

  Gdk::ModifierType held() const { return held_; }

 private:
  Gdk::ModifierType held_{};
};

}  // namespace velmora::kit
