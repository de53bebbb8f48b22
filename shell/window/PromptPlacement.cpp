/*
 * Hangs the card under the chosen field: one at y 10 and 30 high puts the card's top at 48.
 */
#include "shell/window/PromptPlacement.hpp"

namespace velmora::window {

kit::Rect promptFrame(SidebarState sidebar, const kit::Rect& sidebarField, const kit::Rect& topBarField,
                      kit::Size card) {
  const kit::Rect& field = sidebar == SidebarState::hidden ? topBarField : sidebarField;
  return {field.x, field.y + field.height + 8, card.width, card.height};
}

}  // namespace velmora::window
