#pragma once

typedef struct _GtkWidget GtkWidget;

// Keyboard focus around a web page, for the window that shows it.
namespace velmora::pages {

// The web view that holds the widget (the widget itself, or one of its ancestors); none when the
// widget is not inside a page.
GtkWidget* pageHolding(GtkWidget* widget);

// The engine places a hidden text view of its own inside each web view, and when a page hands the
// keyboard back after its last link (or before its first), the toolkit gives it to that text view,
// which keeps every Tab for itself: the focus is then nowhere to be seen. The view's own children
// are kept out of the Tab order; the page itself still takes the keyboard.
void keepPageChildrenUnfocusable(GtkWidget* view);

}  // namespace velmora::pages
