#pragma once

#include <giomm/simpleaction.h>

#include <memory>

#include "shell/base/Lifetime.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/history/views/ClearHistorySheet.hpp"
#include "shell/history/window/HistoryPages.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::history {

// A browser window's history: its history pages in the page area's slot, the window's "Show history"
// and "Clear history…" commands, and the clear-history sheet. Kept by the window until it closes.
class WindowHistory {
 public:
  // Gives the window its history pages and commands.
  static WindowHistory& install(window::BrowserWindowController& window, HistoryEdits& edits,
                                const settings::Settings& settings);

  WindowHistory(window::BrowserWindowController& window, HistoryPages& pages, HistoryEdits& edits);
  ~WindowHistory();
  WindowHistory(const WindowHistory&) = delete;
  WindowHistory& operator=(const WindowHistory&) = delete;

  // "Show history": the tab that shows history comes to the front (a blank active tab or a new tab
  // turns into it), with the keyboard in its search field.
  void showHistory();
  // "Clear history…": the sheet on the window, while the store is open and no other sheet is on it.
  void showClearHistory();
  bool canClearHistory() const;

  HistoryPages& pages() { return pages_; }
  ClearHistorySheet* clearSheet() { return sheet_ && sheet_->isShown() ? sheet_.get() : nullptr; }

 private:
  window::BrowserWindowController& window_;
  HistoryPages& pages_;
  HistoryEdits& edits_;
  std::unique_ptr<ClearHistorySheet> sheet_;
  Glib::RefPtr<Gio::SimpleAction> clearAction_;
  sigc::connection activeWatch_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::history
