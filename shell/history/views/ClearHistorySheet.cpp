#include "shell/history/views/ClearHistorySheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>
#include <vector>

#include "shell/requests/StoreChangeNotice.hpp"

namespace velmora::history {
namespace {

// The shell's own pop-up choice, which speaks its name, its value and its items, and nothing of
// the toolkit's parts inside it.
kit::ChoiceButton* makeSpanChoice() {
  std::vector<std::string> items;
  for (const auto span : allClearSpans) items.emplace_back(clearSpanText(span));
  return Gtk::make_managed<kit::ChoiceButton>("Clear", items, items, 0, kit::Shape::rounded, "clearHistory.range");
}

Gtk::Widget* spanRow(kit::ChoiceButton& choice) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_baseline_position(Gtk::BaselinePosition::CENTER);
  row->set_valign(Gtk::Align::BASELINE);
  auto* label = Gtk::make_managed<Gtk::Label>("Clear");
  label->set_valign(Gtk::Align::BASELINE);
  // The choice carries the same name itself; tying the label to it as well would have it spoken twice.
  choice.set_valign(Gtk::Align::BASELINE);
  row->append(*label);
  row->append(choice);
  return row;
}

requests::AlertSheet::Texts texts(kit::ChoiceButton& choice) {
  requests::AlertSheet::Texts made{
      "Clear history?", "Removes the pages you visited in that time. Open tabs stay.", {"Clear history", "Cancel"}};
  made.accessory = spanRow(choice);
  made.firstButton = requests::AlertSheet::Texts::Default::destructive;
  return made;
}

}  // namespace

ClearHistorySheet::ClearHistorySheet(HistoryEdits& edits, std::function<StorageDate()> now, HistoryCalendar calendar)
    : edits_(edits),
      now_(std::move(now)),
      calendar_(std::move(calendar)),
      choice_(makeSpanChoice()),
      alert_(texts(*choice_)) {}

ClearHistorySheet::~ClearHistorySheet() {
  ended_ = nullptr;
  alert_.withdraw();
}

void ClearHistorySheet::show(Gtk::Window& window, std::function<void()> ended) {
  ended_ = std::move(ended);
  notice_.emplace(window);
  choice_->setSelectedIndex(0);
  alert_.show(window, [this](std::optional<std::size_t> button) { answered(button); });
}

void ClearHistorySheet::answered(std::optional<std::size_t> button) {
  if (button == 0U) {
    const auto index = static_cast<std::size_t>(choice_->selectedIndex());
    const ClearSpan span = index < allClearSpans.size() ? allClearSpans[index] : ClearSpan::lastHour;
    // The edits are the application's and outlive the window: the clear goes on if it closes, and
    // its failure is told on the window while that is open.
    base::spawn(
        requests::changeThenTell(edits_.clear(clearSpanStart(span, now_(), calendar_)), std::move(*notice_),
                                 {"Velmora couldn't clear history", "The pages you visited are still in History."}));
    notice_.reset();
  }
  if (auto ended = std::exchange(ended_, nullptr)) ended();
}

}  // namespace velmora::history
