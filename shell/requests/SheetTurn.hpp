#pragma once

namespace velmora::requests {

// The questions a browser window can put in front of the user as a sheet.
enum class SheetKind { pageDialog, filePanel, resendQuestion, certificate };

// What becomes of a sheet that wants to show now: it shows, it waits until the window is free (the
// end of the other sheet asks again), or it is given up at once (a question answered no, a file
// panel answered with no files, details not shown).
enum class SheetTurn { show, wait, refuse };

struct SheetWindow {
  // The window's view is in a window on screen.
  bool inWindow = false;
  // Another sheet is attached to that window.
  bool hasSheet = false;
};

// One sheet at a time per window: a page's dialog waits for the window to be free; a file panel, the
// question before a form is sent again and the certificate details are given up instead. Without a
// window a page's dialog and a file panel stay pending; the other two are given up.
SheetTurn sheetTurn(SheetKind kind, SheetWindow window);

// The facts on which the question before a form is sent again depends.
struct ResendFacts {
  bool windowExists = false;
  bool tabIsActive = false;
  bool tabIsAwake = false;
  SheetWindow window;
};

// The question is asked only of the window's active, awake tab, on screen, while no other sheet is
// attached; in every other case the form is not sent again.
bool asksToResend(const ResendFacts& facts);

}  // namespace velmora::requests
