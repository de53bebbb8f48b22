#include "shell/history/views/ClearHistorySheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stringlist.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/requests/StoreChangeNotice.hpp"

namespace velmora::history {
namespace {

Gtk::DropDown* makeSpanChoice() {
  std::vector<Glib::ustring> items;
  for (const auto span : allClearSpans) items.emplace_back(std::string(clearSpanText(span)));
  auto* choice = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(items));
  choice->set_name("clearHistory.range");
  // The label beside it names the choice. The toolkit's own parts inside it have no names of their
  // own, and assistive technologies would read their class names: the button takes the choice's
  // name, the shown item its text, and the arrow is left out.
  const auto nameParts = [choice] {
    const std::string shown(
        clearSpanText(allClearSpans[std::min<std::size_t>(choice->get_selected(), allClearSpans.size() - 1)]));
    std::vector<Gtk::Widget*> parts{choice->get_first_child()};
    while (!parts.empty()) {
      Gtk::Widget* part = parts.back();
      parts.pop_back();
      if (part == nullptr) continue;
      parts.push_back(part->get_next_sibling());
      parts.push_back(part->get_first_child());
      const std::string type = G_OBJECT_TYPE_NAME(part->gobj());
      GtkAccessible* accessible = GTK_ACCESSIBLE(part->gobj());
      if (type == "GtkToggleButton")
        gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, "Clear", -1);
      else if (type == "GtkListItemWidget")
        gtk_accessible_update_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL, shown.c_str(), -1);
      else if (type == "GtkBuiltinIcon")
        gtk_accessible_update_state(accessible, GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    }
  };
  choice->signal_map().connect(nameParts);
  choice->property_selected().signal_changed().connect(nameParts);
  return choice;
}

Gtk::Widget* spanRow(Gtk::DropDown& choice) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_baseline_position(Gtk::BaselinePosition::CENTER);
  row->set_valign(Gtk::Align::BASELINE);
  auto* label = Gtk::make_managed<Gtk::Label>("Clear");
  label->set_valign(Gtk::Align::BASELINE);
  label->set_mnemonic_widget(choice);
  choice.set_valign(Gtk::Align::BASELINE);
  row->append(*label);
  row->append(choice);
  return row;
}

requests::AlertSheet::Texts texts(Gtk::DropDown& choice) {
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
  choice_->set_selected(0);
  alert_.show(window, [this](std::optional<std::size_t> button) { answered(button); });
}

void ClearHistorySheet::answered(std::optional<std::size_t> button) {
  if (button == 0U) {
    const guint index = choice_->get_selected();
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
