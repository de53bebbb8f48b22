#pragma once

#include <gdkmm/surface.h>
#include <glibmm/refptr.h>

// Counting how often a window works out its size: on X each time asks the display for the screen's
// work area, so a change that should only redraw must not cause one.
namespace velmora::testsupport {

// Counts the "compute-size" signals of a toplevel surface while it lives.
class WindowSizings {
 public:
  explicit WindowSizings(Glib::RefPtr<Gdk::Surface> surface);
  ~WindowSizings();
  WindowSizings(const WindowSizings&) = delete;
  WindowSizings& operator=(const WindowSizings&) = delete;

  int count() const { return count_; }

 private:
  Glib::RefPtr<Gdk::Surface> surface_;
  unsigned long handler_ = 0;
  int count_ = 0;
};

}  // namespace velmora::testsupport
