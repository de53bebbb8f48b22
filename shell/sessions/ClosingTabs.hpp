#pragma once

#include <optional>
#include <string>

#include "shell/browser/BrowserModel.hpp"
#include "shell/sessions/ClosedTab.hpp"

// Closing a tab so that it can come back, and bringing it back where it was. Main thread only.
namespace velmora::sessions {

// The record to keep for a tab about to close: where it stood, its address, title and page state
// (its back and forward list). None for a tab on the history page, without an address, or in no
// list of the window.
std::optional<ClosedTab> closedTabRecord(const browser::BrowserModel& model, browser::TabId id);

// Makes a closed tab again in the Nest's list of this window at the place the core chooses (in its
// folder only when it closed in this window), puts that Nest on screen and the tab in front. With
// a kept page state the page comes back with its back and forward list; without one, or when the
// state cannot be read, the address loads. Answers the new tab.
browser::TabRef reopenClosedTab(browser::BrowserModel& model, const ClosedTab& record, const std::string& nestID);

}  // namespace velmora::sessions
