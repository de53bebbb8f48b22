/*
 * Finds the web view around a widget and keeps a view's inner widgets from taking focus.
 */
#include "shell/pages/PageFocus.hpp"

#include <webkit/webkit.h>

namespace velmora::pages {

GtkWidget* pageHolding(GtkWidget* widget) {
  for (GtkWidget* each = widget; each != nullptr; each = gtk_widget_get_parent(each)) {
    if (WEBKIT_IS_WEB_VIEW(each)) return each;
  }
  return nullptr;
}

// Reaches only the direct children present now; later ones are untouched.
void keepPageChildrenUnfocusable(GtkWidget* view) {
  for (GtkWidget* child = gtk_widget_get_first_child(view); child != nullptr;
       child = gtk_widget_get_next_sibling(child))
    gtk_widget_set_focusable(child, FALSE);
}

}  // namespace velmora::pages
