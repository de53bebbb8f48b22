#include "shell/requests/PermissionPromptView.hpp"

#include <gtkmm/eventcontrollerkey.h>

namespace velmora::requests {

PermissionPromptView::PermissionPromptView(const base::Clock& clock)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 12), clock_(clock) {
  set_name("permission");
  add_css_class("osd");
  set_margin(8);
  set_size_request(320, -1);
  sentence_.set_use_markup(false);
  sentence_.set_wrap(true);
  sentence_.set_xalign(0);
  sentence_.set_max_width_chars(36);
  append(sentence_);
  append(remember_);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  buttons->set_halign(Gtk::Align::END);
  buttons->append(deny_);
  buttons->append(allow_);
  allow_.add_css_class("suggested-action");
  append(*buttons);
  deny_.signal_clicked().connect([this] { press(browser::PermissionAnswer::deny); });
  allow_.signal_clicked().connect([this] { press(browser::PermissionAnswer::allow); });
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType state) {
        const auto held = state & (Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::CONTROL_MASK |
                                   Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
        if (key != GDK_KEY_Escape || held != Gdk::ModifierType{}) return false;
        escape();
        return true;
      },
      false);
  add_controller(keys);
}

bool PermissionPromptView::show(const browser::PermissionPrompt& prompt) {
  const bool isNew = shown_.lock() != prompt.request;
  if (isNew) {
    shown_ = prompt.request;
    shownAt_ = clock_.continuous();
    remember_.set_active(false);
  }
  if (words_ != prompt.words) {
    words_ = prompt.words;
    sentence_.set_text(prompt.words.host + " " + prompt.words.request);
    remember_.set_label(prompt.words.remember);
    deny_.set_label(prompt.words.deny);
    allow_.set_label(prompt.words.allow);
    Glib::Value<Glib::ustring> label;
    label.init(Glib::Value<Glib::ustring>::value_type());
    label.set(prompt.words.name);
    update_property(Gtk::Accessible::Property::LABEL, label);
  }
  return isNew;
}

void PermissionPromptView::press(browser::PermissionAnswer given) {
  if (clock_.continuous() - shownAt_ < std::chrono::milliseconds(500)) return;
  answer(given);
}

void PermissionPromptView::escape() { answer(browser::PermissionAnswer::deny); }

void PermissionPromptView::answer(browser::PermissionAnswer given) {
  auto request = shown_.lock();
  if (!request || !onAnswer) return;
  onAnswer(request, given,
           remember_.get_active() ? browser::RememberChoice::forSite : browser::RememberChoice::thisPage);
}

}  // namespace velmora::requests
