#pragma once

#include <gtk/gtk.h>

namespace velmora::kit {

// A weak reference to a widget (the one that had the keyboard focus, say): it empties itself when
// the widget goes. Not copyable: GLib keeps the address of its pointer.
class WeakWidget {
 public:
  WeakWidget() = default;
  explicit WeakWidget(GtkWidget* widget) { reset(widget); }
  ~WeakWidget() { reset(nullptr); }
  WeakWidget(const WeakWidget&) = delete;
  WeakWidget& operator=(const WeakWidget&) = delete;

  void reset(GtkWidget* widget);
  GtkWidget* get() const { return widget_; }

 private:
  GtkWidget* widget_ = nullptr;
};

}  // namespace velmora::kit
