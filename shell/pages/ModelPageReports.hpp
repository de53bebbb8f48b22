#pragma once

#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageObserver.hpp"

namespace velmora::pages {

// Points what a tab's page reports of itself straight at the window's model: its state, its
// commits, its failed loads, the end of its web process and element full screen. Each callback
// names the tab by id and does nothing once the model is gone.
void reportToModel(PageCallbacks& callbacks, browser::BrowserModel& model, browser::TabId tab);

}  // namespace velmora::pages
