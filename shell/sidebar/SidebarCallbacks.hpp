#pragma once

#include <memory>

#include "shell/sidebar/SidebarViewController.hpp"
#include "shell/sidebar/SidebarWindow.hpp"

namespace velmora::sidebar {

// Sets the sidebar's callbacks and menu items for a browser window: a pressed row shows its tab, a
// close button closes it as the window does, a folder row opens or closes its folder, a drop goes to
// the pinned list or moves in the model by the drop's kind, and the tab and folder menus act on their
// own row. Every callback holds the window weakly through `alive` and does nothing once it is gone.

// The callbacks keep `window` alive as long as the sidebar holds them.
void wireSidebarCallbacks(SidebarViewController& sidebar, browser::BrowserModel& model,
                          std::shared_ptr<SidebarWindow> window, std::weak_ptr<const void> alive);

}  // namespace velmora::sidebar
