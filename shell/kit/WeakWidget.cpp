#include "shell/kit/WeakWidget.hpp"

namespace velmora::kit {

// The old registration goes before the pointer changes, since GLib must be given the same object
// and address.
void WeakWidget::reset(GtkWidget* widget) {
  if (widget_ != nullptr) g_object_remove_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
  widget_ = widget;
  if (widget_ != nullptr) g_object_add_weak_pointer(G_OBJECT(widget_), reinterpret_cast<gpointer*>(&widget_));
}

}  // namespace velmora::kit
