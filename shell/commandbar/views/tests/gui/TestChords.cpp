/*
 * Looks up each action's accelerators in the window's chord table and puts one shortcut per
 * accelerator into a single controller, whose global scope lets a chord fire wherever in the
 * window the focus is.
 */
#include "shell/commandbar/views/tests/gui/TestChords.hpp"

#include <gtkmm/shortcutcontroller.h>

#include <string>

#include "shell/window/WindowChords.hpp"

namespace velmora::commandbar::testing {

void giveChords(Gtk::Window& window, std::initializer_list<const char*> actions) {
  auto shortcuts = Gtk::ShortcutController::create();
  for (const char* action : actions) {
    for (const auto accelerator : window::chordsOf(action)) {
      shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string(std::string(accelerator)),
                                                    Gtk::NamedAction::create(action)));
    }
  }
  shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
  window.add_controller(shortcuts);
}

}  // namespace velmora::commandbar::testing
