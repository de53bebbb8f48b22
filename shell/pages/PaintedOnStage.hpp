#pragma once

#include "shell/base/Task.hpp"
#include "shell/pages/ViewStage.hpp"
#include "shell/pages/WebViewRef.hpp"

namespace velmora::pages {

// Has the page of a view that a stage holds at `size` paint while it is on screen, and answers
// true once the engine has heard of that paint: every wait for the page's next paint that the
// engine began before the call has then been answered. False when the page could not be made to
// paint (its scripts failed, it went off screen, the view's size changed); a caller that gives up
// sooner destroys the task. Only WebKitGTK 2.50's way of painting is known to answer so (see the
// source file).
base::Task<bool> paintedOnStage(WebViewRef view, StageSize size);

}  // namespace velmora::pages
