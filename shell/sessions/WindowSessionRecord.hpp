#pragma once

#include <optional>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/browser/Url.hpp"
#include "shell/sessions/StateScope.hpp"
#include "shell/sessions/WindowFrame.hpp"

// A window's part of the saved session: its browser model written as one window record, and a new
// window's model filled from a restored one. Main thread only.
namespace velmora::sessions {

// The address a tab is recorded with: none on the history page; the address that failed while an
// error page stands in for a page that never committed; else the page's address.
std::optional<browser::Url> sessionURL(const browser::Tab& tab);

// What a write does with the tab's stored page state under the scope.
velmora_interface::StateWrite stateWrite(const browser::BrowserModel& model, const browser::Tab& tab, StateScope scope);

// The window's record: every Nest list in the window's order with its folders and tabs, the
// pinned copies, and the lists whose active tab is a pinned copy. Outside the scope `every`, tabs
// showing a file address are left out (positions keep their gaps). Changes nothing.
velmora_interface::SessionWindowSave sessionSave(const browser::BrowserModel& model, const WindowFrame& frame,
                                                 StateScope scope);

// A pinned copy from the restored session: resting on its address with its kept state, or a blank
// tab without one; a copy without a key gets a new one.
browser::TabRef restoredCopy(browser::BrowserModel& model, const velmora_interface::RestoredCopy& copy);

// Fills a new window's model from a restored window: the pinned copies, every list with its folders
// (new folder ids) and tabs, each list's active tab, the Nest on screen and the address text.
// Tabs with an address rest until they are shown. Neither tells `onChange` nor marks tabs changed.
// Answers every tab made: the pinned copies, then each list's tabs in list order.
std::vector<browser::TabRef> restoreLists(browser::BrowserModel& model,
                                          const velmora_interface::RestoredWindow& window);

}  // namespace velmora::sessions
