/*
 * Builds a question window in the constructor and reports its outcome through one callback. Either
 * show or showAlone stores that callback and opens the window, and only the first such call
 * counts. A button click, Escape, a close, withdraw and the destructor all meet in end, which runs
 * its steps once per object.
 */
#include "shell/requests/AlertSheet.hpp"

#include <gtkmm/box.h>

#include <algorithm>

#include "shell/requests/SheetWindow.hpp"

namespace velmora::requests {

AlertSheet::AlertSheet(Texts texts) {
  styleSheetWindow(window_, texts.message);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
  box->set_margin(20);
  appendSheetLabel(*box, texts.message, "heading");
  if (!texts.information.empty()) appendSheetLabel(*box, texts.information);
  if (texts.accessory != nullptr) box->append(*texts.accessory);

  // The default button stands at the trailing end, as the desktop places it.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_halign(Gtk::Align::END);
  buttons_.resize(texts.buttons.size(), nullptr);
  // Appended last to first: "OK", "Cancel" stand as Cancel, OK, while buttons_ and the reported
  // index keep the given order.
  for (std::size_t i = texts.buttons.size(); i-- > 0;) {
    auto* button = Gtk::make_managed<Gtk::Button>(texts.buttons[i]);
    button->set_use_underline(false);
    if (i == 0) {
      button->add_css_class(texts.firstButton == Texts::Default::destructive ? "destructive-action"
                                                                             : "suggested-action");
    }
    button->signal_clicked().connect([this, i] { end(i); });
    row->append(*button);
    buttons_[i] = button;
  }
  box->append(*row);
  window_.set_child(*box);
  if (!buttons_.empty()) {
    // An index past the end falls back to the last button: 5 with two buttons gives min(5, 1) = 1.
    // The check above keeps size() - 1 from wrapping.
    Gtk::Button& chosen = *buttons_.at(std::min(texts.defaultButton, buttons_.size() - 1));
    window_.set_default_widget(chosen);
    chosen.grab_focus();
  }

  endOnEscapeOrClose(window_, [this] { end(std::nullopt); });
}

AlertSheet::~AlertSheet() { withdraw(); }

void AlertSheet::show(Gtk::Window& parent, Completion done) {
  if (shown_) return;
  shown_ = true;
  done_ = std::move(done);
  attachment_ = presentSheet(window_, parent);
}

void AlertSheet::showAlone(Completion done) {
  if (shown_) return;
  shown_ = true;
  done_ = std::move(done);
  window_.set_hide_on_close(true);
  window_.present();
}

void AlertSheet::present() {
  if (isShown()) window_.present();
}

void AlertSheet::withdraw() { end(std::nullopt); }

void AlertSheet::end(std::optional<std::size_t> button) {
  if (ended_) return;
  ended_ = true;
  window_.hide();
  attachment_.reset();
  // Moved out first, so done_ is already empty while the callback runs.
  auto done = std::exchange(done_, nullptr);
  if (done) done(button);
}

}  // namespace velmora::requests
