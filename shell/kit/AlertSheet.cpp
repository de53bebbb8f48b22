/*
 * Builds a two-button question window and reduces every way out of it to one ending. The buttons,
 * Escape and the window's close request all call end(), which hides the window and then runs the
 * completion given to show(). Since ended_ is never reset, one object serves one question.
 */
#include "shell/kit/AlertSheet.hpp"

#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>

#include <utility>

namespace velmora::kit {

namespace {

// Markup is off so that "<" or "&" in a text appears as written. A null class leaves the label in
// the plain style.
void appendLabel(Gtk::Box& box, const std::string& text, const char* cssClass) {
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

AlertSheet::AlertSheet(const Words& words) {
  window_.set_modal(true);
  window_.set_resizable(false);
  window_.set_deletable(false);
  window_.set_hide_on_close(true);
  window_.set_title(words.heading);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 12);
  box->set_margin(20);
  appendLabel(*box, words.heading, "heading");
  if (!words.message.empty()) appendLabel(*box, words.message, nullptr);

  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  buttons->set_halign(Gtk::Align::END);
  second_ = Gtk::make_managed<Gtk::Button>(words.second);
  second_->signal_clicked().connect([this] { end(AlertEnding::secondButton); });
  buttons->append(*second_);
  first_ = Gtk::make_managed<Gtk::Button>(words.first);
  first_->add_css_class("suggested-action");
  first_->signal_clicked().connect([this] { end(AlertEnding::firstButton); });
  buttons->append(*first_);
  box->append(*buttons);
  window_.set_child(*box);
  window_.set_default_widget(*first_);
  first_->grab_focus();

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType) {
        if (key != GDK_KEY_Escape) return false;
        end(AlertEnding::secondButton);
        return true;
      },
      false);
  window_.add_controller(keys);
  // Connected ahead of the default handler, and answering true, this keeps GTK from closing the
  // window itself; hiding it is left to end().
  window_.signal_close_request().connect(
      [this] {
        end(AlertEnding::secondButton);
        return true;
      },
      false);
}

AlertSheet::~AlertSheet() {
  // An alert let go unanswered tells no one: its owner is going away.
  done_ = nullptr;
  window_.hide();
}

void AlertSheet::show(Gtk::Window* parent, std::function<void(AlertEnding)> done) {
  done_ = std::move(done);
  if (parent != nullptr) {
    window_.set_transient_for(*parent);
  } else {
    window_.unset_transient_for();
  }
  window_.present();
}

void AlertSheet::present() {
  if (!ended_) window_.present();
}

void AlertSheet::end(AlertEnding ending) {
  // The flag is set before the window hides, so an ending that arrives during or after that
  // returns at once.
  if (std::exchange(ended_, true)) return;
  window_.hide();
  // The completion is moved to a local first, and no member is read after it has run.
  if (auto done = std::exchange(done_, nullptr)) done(ending);
}

}  // namespace velmora::kit
