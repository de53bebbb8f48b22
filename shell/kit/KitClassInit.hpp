#pragma once

#include <glibmm/extraclassinit.h>
#include <gtk/gtk.h>

namespace velmora::kit {

// Gives a kit widget type its accessible role and style-sheet name when GLib first makes its class.
// Listed before the GTK base class; the widget's constructor names its own type through
// Glib::ObjectBase so that each kit control is a GType of its own.
class KitClassInit : public Glib::ExtraClassInit {
 public:
  struct Data {
    GtkAccessibleRole role;
    const char* cssName;
    // Gives the type an "activate" action signal: what GTK's activation and assistive technologies'
    // press action send.
    bool activatable = true;
  };
  // The data must outlive the program's use of the class (a static constant).
  explicit KitClassInit(const Data& data);

 private:
  static void classInit(void* klass, void* data);
};

}  // namespace velmora::kit
