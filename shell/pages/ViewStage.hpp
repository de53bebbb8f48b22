#pragma once

#include <gtkmm/widget.h>

namespace velmora::pages {

// The size a view is given on a stage, in the widget's own units.
struct StageSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const StageSize&, const StageSize&) = default;
};

// A place in a browser window where a web view that left its tab stays on screen for its page a
// moment longer, unseen by the user and out of reach of the pointer and the keyboard: its page may
// still owe the engine a paint (see ViewRegistry). A view kept there keeps the size it was given,
// whatever the window does meanwhile. Main thread only.
class ViewStage {
 public:
  virtual ~ViewStage() = default;

  // Whether a view put here counts as on screen now: the window shows, is not minimized, and the
  // place has a size.
  virtual bool showing() const = 0;
  // Takes the view in at the place's size now, and answers that size.
  virtual StageSize hold(Gtk::Widget& view) = 0;
  // Lets the view go, if it is here.
  virtual void release(Gtk::Widget& view) = 0;
};

}  // namespace velmora::pages
