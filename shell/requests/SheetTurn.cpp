/*
 * Decides whether a sheet shows, waits or is refused, from its kind and the window's state.
 */
#include "shell/requests/SheetTurn.hpp"

namespace velmora::requests {

SheetTurn sheetTurn(SheetKind kind, SheetWindow window) {
  const bool waits = kind == SheetKind::pageDialog || kind == SheetKind::filePanel;
  if (!window.inWindow) return waits ? SheetTurn::wait : SheetTurn::refuse;
  if (!window.hasSheet) return SheetTurn::show;
  // A file panel waits for a window, but is refused behind another sheet.
  return kind == SheetKind::pageDialog ? SheetTurn::wait : SheetTurn::refuse;
}

bool asksToResend(const ResendFacts& facts) {
  return facts.windowExists && facts.tabIsActive && facts.tabIsAwake &&
         sheetTurn(SheetKind::resendQuestion, facts.window) == SheetTurn::show;
}

}  // namespace velmora::requests
