/*
 * Builds a window's session record from its model; without a frame source, a default frame is
 * used.
 */
#include "shell/sessions/ModelSessionWindow.hpp"

#include "shell/sessions/WindowSessionRecord.hpp"

namespace velmora::sessions {

velmora_interface::SessionWindowSave ModelSessionWindow::sessionRecord(StateScope scope) {
  return sessionSave(model_, frame_ ? frame_() : WindowFrame{}, scope);
}

}  // namespace velmora::sessions
