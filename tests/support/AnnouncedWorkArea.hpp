#pragma once

#include <gdk/gdk.h>

// The test display as a desktop with panels shows it: a work area smaller than the screen,
// announced on the root window as a window manager announces it (_NET_WORKAREA, with the window that
// shows a manager runs), for as long as the object lives.
namespace velmora::testsupport {

class AnnouncedWorkArea {
 public:
  // A work area of this size, `top` below the screen's top edge and starting at its left edge.
  AnnouncedWorkArea(int top, int width, int height);
  // Takes the announcement away and makes the display that was the default one the default again.
  // The windows opened meanwhile must be gone by then.
  ~AnnouncedWorkArea();
  AnnouncedWorkArea(const AnnouncedWorkArea&) = delete;
  AnnouncedWorkArea& operator=(const AnnouncedWorkArea&) = delete;

 private:
  // GDK looks for a window manager at most every few seconds and keeps what it found: a connection
  // of its own, made the default while the object lives, reads the announcement at once. Windows
  // made meanwhile open on it.
  GdkDisplay* reading_ = nullptr;
  GdkDisplay* before_ = nullptr;
  unsigned long manager_ = 0;
};

}  // namespace velmora::testsupport
