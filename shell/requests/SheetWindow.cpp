#include "shell/requests/SheetWindow.hpp"

#include <gtkmm/eventcontrollerkey.h>

namespace velmora::requests {

void styleSheetWindow(Gtk::Window& window, const std::string& title) {
  window.set_modal(true);
  window.set_resizable(false);
  window.set_deletable(false);
  window.set_title(title);
}

std::unique_ptr<WindowSheets::Attachment> presentSheet(Gtk::Window& sheet, Gtk::Window& parent) {
  auto attachment = WindowSheets::of(parent).attach();
  sheet.set_transient_for(parent);
  sheet.set_hide_on_close(true);
  sheet.present();
  return attachment;
}

void endOnEscapeOrClose(Gtk::Window& window, std::function<void()> end) {
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [end](guint key, guint, Gdk::ModifierType) {
        if (key != GDK_KEY_Escape) return false;
        end();
        return true;
      },
      false);
  window.add_controller(keys);
  window.signal_close_request().connect(
      [end] {
        end();
        return true;
      },
      false);
}

Gtk::Label& appendSheetLabel(Gtk::Box& box, const std::string& text, const char* cssClass) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_use_markup(false);
  label->set_use_underline(false);
  label->set_text(text);
  label->set_wrap(true);
  label->set_max_width_chars(48);
  label->set_xalign(0);
  if (cssClass != nullptr) label->add_css_class(cssClass);
  box.append(*label);
  return *label;
}

}  // namespace velmora::requests
