/*
 * Ties a browser window to its history: it fills the window's history slot, registers the show and
 * clear commands and runs the clear-history sheet. The clear command and the page's own button
 * both end in showClearHistory(), which checks the store again before it makes a sheet.
 */
#include "shell/history/window/WindowHistory.hpp"

#include <glibmm/main.h>

#include "shell/requests/WindowSheets.hpp"

namespace velmora::history {

WindowHistory& WindowHistory::install(window::BrowserWindowController& window, HistoryEdits& edits,
                                      const settings::Settings& settings) {
  auto pages = std::make_unique<HistoryPages>(window.browser(), edits, settings);
  // The reference is taken before the move; from then on the window's slot owns the pages.
  HistoryPages& shown = *pages;
  window.setHistoryPage(std::move(pages));
  return window.keep(std::make_unique<WindowHistory>(window, shown, edits));
}

WindowHistory::WindowHistory(window::BrowserWindowController& window, HistoryPages& pages, HistoryEdits& edits)
    : window_(window), pages_(pages), edits_(edits) {
  pages_.onClear = [this] { showClearHistory(); };
  window_.actions().add("show-history", [this] { showHistory(); });
  clearAction_ = Gio::SimpleAction::create("clear-history");
  clearAction_->signal_activate().connect([this](const Glib::VariantBase&) { showClearHistory(); });
  window_.actions().add(clearAction_);
  // The store may close while the program runs; the command is checked whenever the window comes
  // forward, and again when it runs.
  clearAction_->set_enabled(canClearHistory());
  activeWatch_ = window_.window().property_is_active().signal_changed().connect(
      [this] { clearAction_->set_enabled(canClearHistory()); });
}

WindowHistory::~WindowHistory() {
  activeWatch_.disconnect();
  // The pages belong to the window and may outlast this object, so the callback that captures it
  // is replaced.
  pages_.onClear = [] {};
  sheet_.reset();
}

void WindowHistory::showHistory() {
  auto& browser = window_.browser();
  // The bar gives no focus back, because focusPage() below decides where the keyboard goes.
  browser.closeCommandBar(window::RestoresFocus::no);
  window_.model().showHistory();
  browser.showActivePage();
  browser.focusPage();
}

bool WindowHistory::canClearHistory() const { return edits_.reader().isOpen(); }

void WindowHistory::showClearHistory() {
  clearAction_->set_enabled(canClearHistory());
  Gtk::Window& window = window_.window();
  // The check for another sheet also protects sheet_: the assignment below would destroy one still
  // on the window.
  if (!canClearHistory() || !window.get_mapped() || requests::WindowSheets::of(window).hasSheet()) return;
  sheet_ = std::make_unique<ClearHistorySheet>(
      edits_, [] { return std::chrono::system_clock::now(); }, HistoryCalendar::current());
  sheet_->show(window, [this] {
    // The sheet goes once its answer has been handled.
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<const void>(lifetime_.token())] {
      // By this turn the object may be gone or sheet_ may hold a newly shown sheet; neither may be
      // touched.
      if (alive.lock() && sheet_ && !sheet_->isShown()) sheet_.reset();
    });
  });
}

}  // namespace velmora::history
