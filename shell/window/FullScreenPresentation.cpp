/*
 * Switches the window between the page alone and its usual layout by changing the root view's
 * presentation and then walking the overlay's children. Entering records each view it sets aside
 * in `aside_`; leaving brings back just the recorded views and empties the list.
 */
#include "shell/window/FullScreenPresentation.hpp"

#include <algorithm>

#include "shell/kit/SteppedAside.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {

FullScreenPresentation::FullScreenPresentation(Host host) : host_(std::move(host)) {}

void FullScreenPresentation::present(PagePresentation presentation) {
  if (presentation == host_.root.presentation()) return;
  Gtk::Widget* const main = host_.overlay.get_child();
  if (presentation == PagePresentation::alone) {
    // Asked before the layout changes, so the answer tells where the keyboard was, not where the
    // change left it.
    const bool pageHadFocus = containsFocus(host_.pageArea);
    host_.root.setPresentation(presentation);
    for (Gtk::Widget* view = host_.overlay.get_first_child(); view != nullptr; view = view->get_next_sibling()) {
      // A view already aside is not recorded, or leaving full screen would bring it back.
      if (view == main || host_.stays(*view) || kit::isSteppedAside(*view)) continue;
      kit::setSteppedAside(*view, kit::Aside::yes);
      aside_.push_back(view);
    }
    // The page takes the keys it needs to leave full screen (Escape) from wherever they were.
    if (!pageHadFocus) host_.focusPage();
    return;
  }
  host_.root.setPresentation(presentation);
  for (Gtk::Widget* view = host_.overlay.get_first_child(); view != nullptr; view = view->get_next_sibling()) {
    if (std::find(aside_.begin(), aside_.end(), view) != aside_.end()) kit::setSteppedAside(*view, kit::Aside::no);
  }
  aside_.clear();
}

}  // namespace velmora::window
