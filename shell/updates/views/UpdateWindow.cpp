/*
 * Builds one window from a set of words and tells its owner what the user does with it through two
 * callbacks, one for buttons and one for closing. The constructor lays out the widgets and
 * connects the signals; afterwards the owner changes the line, the bar and the buttons. The close
 * handler and closeQuietly share the flag quiet_, which lets a window report its closing at most
 * once. The flag is never reset, so a window serves for one showing.
 */
#include "shell/updates/views/UpdateWindow.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/image.h>

#include <algorithm>
#include <utility>

#include "shell/kit/AccessibleHiding.hpp"

namespace velmora::updates {

UpdateWindow::UpdateWindow(const UpdateWindowWords& words, Progress progress)
    : heading_(words.heading), content_(Gtk::Orientation::VERTICAL, 12) {
  set_title(words.title);
  set_resizable(false);
  set_default_size(440, -1);
  set_name("updates.window");
  set_icon_name("org.velmora.Velmora");

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 18);
  auto* icon = Gtk::make_managed<Gtk::Image>();
  icon->set_from_icon_name("org.velmora.Velmora");
  icon->set_pixel_size(64);
  icon->set_valign(Gtk::Align::START);
  // The program's icon beside its heading says nothing the heading doesn't.
  kit::hideFromAccessibility(*icon);
  top->append(*icon);

  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  texts->set_hexpand(true);
  auto* heading = Gtk::make_managed<Gtk::Label>();
  heading->set_use_markup(false);
  heading->set_text(words.heading);
  heading->add_css_class("title-4");
  heading->set_xalign(0);
  heading->set_wrap(true);
  heading->set_max_width_chars(44);
  // The heading is bold through its attributes, so no text is ever read as markup.
  Pango::AttrList bold;
  auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::BOLD);
  bold.insert(weight);
  heading->set_attributes(bold);
  texts->append(*heading);

  body_.set_use_markup(false);
  body_.set_text(words.body);
  body_.set_xalign(0);
  body_.set_wrap(true);
  body_.set_max_width_chars(50);
  body_.set_name("updates.body");
  texts->append(body_);
  if (progress == Progress::bar) {
    // The bar goes in after the heading and above the body, so the body serves as the line under
    // it. Without a bar, bar_ stays null and showProgress changes the text alone.
    bar_ = Gtk::make_managed<Gtk::ProgressBar>();
    bar_->set_name("updates.progress");
    texts->insert_child_after(*bar_, *heading);
  }
  top->append(*texts);
  content_.append(*top);

  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_halign(Gtk::Align::END);
  row->set_margin_top(12);
  for (std::size_t i = 0; i < words.buttons.size(); ++i) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_label(words.buttons[i]);
    button->set_use_underline(false);
    // onButton is looked up at the click, so the owner can set or replace it after construction.
    button->signal_clicked().connect([this, i] { onButton(i); });
    row->append(*button);
    buttons_.push_back(button);
  }
  if (!buttons_.empty()) {
    Gtk::Button& last = *buttons_.back();
    if (words.buttons.size() > 1) last.add_css_class("suggested-action");
    set_default_widget(last);
    // Return presses the default button: the keyboard starts on it once the window shows.
    signal_map().connect([this] { buttons_.back()->grab_focus(); }, true);
  }
  content_.append(*row);
  content_.set_margin(24);
  set_child(content_);

  signal_close_request().connect(
      [this] {
        // The flag is set before the call, so a handler that closes the window again causes no
        // second report. Returning false lets GTK go on with the close.
        if (!std::exchange(quiet_, true)) onClosed();
        return false;
      },
      false);
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        // Only these four modifiers count: Escape still closes with Caps Lock on, while
        // Shift+Escape is left alone.
        const auto modifiers = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                                        Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::SUPER_MASK);
        if (keyval == GDK_KEY_Escape && modifiers == Gdk::ModifierType{}) {
          close();
          return true;
        }
        return false;
      },
      false);
  add_controller(keys);
}

void UpdateWindow::showProgress(std::optional<double> fraction, const std::string& line) {
  if (bar_ != nullptr) {
    // A fraction past the end, such as 1.2, shows as a full bar.
    if (fraction)
      bar_->set_fraction(std::clamp(*fraction, 0.0, 1.0));
    else
      bar_->pulse();
  }
  if (body_.get_text().raw() != line) body_.set_text(line);
}

void UpdateWindow::setButtonEnabled(std::size_t index, bool enabled) { buttons_.at(index)->set_sensitive(enabled); }

void UpdateWindow::closeQuietly() {
  // Hiding sends no close request; the flag also covers a close() that comes later.
  quiet_ = true;
  set_visible(false);
}

}  // namespace velmora::updates
