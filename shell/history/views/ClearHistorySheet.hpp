#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/history/ClearHistorySpan.hpp"
#include "shell/history/HistoryDayNamer.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/kit/ChoiceButton.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/requests/FailureNotice.hpp"

namespace velmora::history {

// "Clear history?": asks which span of recent history to remove ("the last hour" first, each showing
// afresh) and, on "Clear history", clears the stored visits from the span's start on through the
// edits, the start taken in the local calendar when the user confirms. "Cancel" and Escape change
// nothing. A clear that fails (a full disk) is told on the window the sheet was shown on, whether
// or not this sheet is still there.
class ClearHistorySheet {
 public:
  ClearHistorySheet(HistoryEdits& edits, std::function<StorageDate()> now, HistoryCalendar calendar);
  ~ClearHistorySheet();
  ClearHistorySheet(const ClearHistorySheet&) = delete;
  ClearHistorySheet& operator=(const ClearHistorySheet&) = delete;

  // Shows the sheet on the window; `ended` runs once it is answered, after any clear has started.
  void show(Gtk::Window& window, std::function<void()> ended);
  void withdraw() { alert_.withdraw(); }
  bool isShown() const { return alert_.isShown(); }

  // For tests.
  kit::ChoiceButton& spanChoice() { return *choice_; }
  requests::AlertSheet& alert() { return alert_; }

 private:
  void answered(std::optional<std::size_t> button);

  HistoryEdits& edits_;
  std::function<StorageDate()> now_;
  HistoryCalendar calendar_;
  kit::ChoiceButton* choice_;
  requests::AlertSheet alert_;
  std::optional<requests::FailureNotice> notice_;
  std::function<void()> ended_;
};

}  // namespace velmora::history
