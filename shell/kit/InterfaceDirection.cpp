/*
 * Sets GTK's process-wide default direction, which widgets without their own take.
 */
#include "shell/kit/InterfaceDirection.hpp"

#include <gtk/gtk.h>

namespace velmora::kit {

void keepInterfaceLeftToRight() { gtk_widget_set_default_direction(GTK_TEXT_DIR_LTR); }

}  // namespace velmora::kit
