#include "shell/requests/AlertSheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

namespace velmora::requests {

namespace {

void addLabel(Gtk::Box& box, const std::string& text, const char* cssClass) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_use_markup(false);
  label->set_text(text);
  label->set_wrap(true);
  label->set_max_width_chars(48);
  label->set_xalign(0);
  if (cssClass != nullptr) label->add_css_class(cssClass);
  box.append(*label);
}

}  // namespace

AlertSheet::AlertSheet(Texts texts) {
  window_.set_modal(true);
  window_.set_resizable(false);
  window_.set_deletable(false);
  window_.set_title(texts.message);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
  box->set_margin(20);
  addLabel(*box, texts.message, "heading");
  if (!texts.information.empty()) addLabel(*box, texts.information, nullptr);

  // The default button stands at the trailing end, as the desktop places it.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_halign(Gtk::Align::END);
  buttons_.resize(texts.buttons.size(), nullptr);
  for (std::size_t i = texts.buttons.size(); i-- > 0;) {
    auto* button = Gtk::make_managed<Gtk::Button>(texts.buttons[i]);
    button->set_use_underline(false);
    if (i == 0) button->add_css_class("suggested-action");
    button->signal_clicked().connect([this, i] { end(i); });
    row->append(*button);
    buttons_[i] = button;
  }
  box->append(*row);
  window_.set_child(*box);
  if (!buttons_.empty()) {
    window_.set_default_widget(*buttons_.front());
    buttons_.front()->grab_focus();
  }

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType) {
        if (key != GDK_KEY_Escape) return false;
        end(std::nullopt);
        return true;
      },
      false);
  window_.add_controller(keys);
  window_.signal_close_request().connect(
      [this] {
        end(std::nullopt);
        return true;
      },
      false);
}

AlertSheet::~AlertSheet() { withdraw(); }

void AlertSheet::show(Gtk::Window& parent, Completion done) {
  if (shown_) return;
  shown_ = true;
  done_ = std::move(done);
  attachment_ = WindowSheets::of(parent).attach();
  window_.set_transient_for(parent);
  window_.set_hide_on_close(true);
  window_.present();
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
  auto done = std::exchange(done_, nullptr);
  if (done) done(button);
}

}  // namespace velmora::requests
