#include "shell/requests/SheetWindow.hpp"

#include <gtkmm/application.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/shortcuttrigger.h>

#include <vector>

namespace velmora::requests {

namespace {

constexpr const char* quitAction = "app.quit";
constexpr const char* closeTabAction = "win.close-tab";

// A sheet is a window of its own outside the application, so the application's chords never reach
// it. Quit is passed on to the browser window below: while a sheet that holds the window shows, the
// program's other windows take no input, so a command that opens or changes a window would act out
// of reach, while quitting can finish from here (its own question about running downloads comes
// first, over the sheet). A sheet that holds only its tab passes on Close tab as well, so that the
// user can leave a page that keeps asking.
void passChords(Gtk::Window& sheet, std::vector<const char*> actions) {
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  Gtk::EventControllerKey* controller = keys.get();
  keys->signal_key_pressed().connect(
      [&sheet, controller, actions = std::move(actions)](guint, guint, Gdk::ModifierType) {
        Gtk::Window* parent = sheet.get_transient_for();
        const auto application = parent != nullptr ? parent->get_application() : nullptr;
        const auto event = controller->get_current_event();
        if (!application || !event) return false;
        for (const char* action : actions) {
          for (const auto& accelerator : application->get_accels_for_action(action)) {
            const auto trigger = Gtk::ShortcutTrigger::parse_string(accelerator);
            if (trigger && trigger->trigger(event, false) == Gdk::KeyMatch::EXACT) {
              return parent->activate_action(action);
            }
          }
        }
        return false;
      },
      false);
  sheet.add_controller(keys);
}

}  // namespace

void styleSheetWindow(Gtk::Window& window, const std::string& title, SheetHold hold) {
  // A sheet waits for an answer: assistive technologies announce a dialog as one, where a plain
  // window reads as just another window of the program.
  g_object_set(window.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_DIALOG, nullptr);
  window.set_modal(hold == SheetHold::window);
  window.set_resizable(false);
  window.set_deletable(false);
  window.set_title(title);
  if (hold == SheetHold::window) {
    passChords(window, {quitAction});
  } else {
    passTabChords(window);
  }
}

void passTabChords(Gtk::Window& window) { passChords(window, {quitAction, closeTabAction}); }

std::unique_ptr<WindowSheets::Attachment> presentSheet(Gtk::Window& sheet, Gtk::Window& parent, SheetPurpose purpose) {
  WindowSheets& sheets = WindowSheets::of(parent);
  auto attachment = purpose == SheetPurpose::tells ? sheets.attachNotice() : sheets.attach();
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
  label->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  label->set_max_width_chars(48);
  label->set_xalign(0);
  if (cssClass != nullptr) label->add_css_class(cssClass);
  box.append(*label);
  return *label;
}

}  // namespace velmora::requests
