#include <gtkmm/aboutdialog.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"

// The program under a right-to-left locale, as a user whose desktop speaks Arabic starts it: GTK
// reads the locale when it starts, so it is set before main, with a desktop of the test's own.
namespace velmora::app::testing {
namespace {

struct ArabicDesktop {
  OwnDesktop desktop;
  ArabicDesktop() {
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::unsetenv("LANGUAGE");
    ::setenv("LANG", "ar_EG.UTF-8", 1);
  }
};
const ArabicDesktop arabic;

// The first widget under `root`, itself included, that reads right to left; none when all read left
// to right.
Gtk::Widget* rightToLeft(Gtk::Widget& root) {
  return findWidget(root, [](Gtk::Widget& widget) { return widget.get_direction() != Gtk::TextDirection::LTR; });
}

using RightToLeftLocaleTest = AssembledApp;

// The shown toplevel that `is`, none while there is none.
Gtk::Window* shownWindow(const std::function<bool(Gtk::Window&)>& is) {
  for (Gtk::Window* window : Gtk::Window::list_toplevels())
    if (window->get_mapped() && is(*window)) return window;
  return nullptr;
}

// Every text of the program is English: its windows read left to right, not mirrored around English
// words.
TEST_F(RightToLeftLocaleTest, EveryWindowReadsLeftToRight) {
  ASSERT_EQ(gtk_get_locale_direction(), GTK_TEXT_DIR_RTL)
      << "the locale ar_EG.UTF-8 is missing here (scripts/setup generates it)";
  const std::function<bool(Gtk::Window&)> browser = [&](Gtk::Window& window) { return &window == &front()->window(); };
  const std::function<bool(Gtk::Window&)> about = [](Gtk::Window& window) {
    return dynamic_cast<Gtk::AboutDialog*>(&window) != nullptr;
  };
  auto named = [](std::string name) {
    return std::function<bool(Gtk::Window&)>([name](Gtk::Window& window) { return window.get_name().raw() == name; });
  };
  const std::vector<std::tuple<std::string, std::string, std::function<bool(Gtk::Window&)>>> windows{
      {"browser", "", browser},
      {"settings", "show-settings", named("settings")},
      {"connections", "show-connections", named("connections")},
      {"about", "about", about},
  };
  for (const auto& [name, action, is] : windows) {
    SCOPED_TRACE(name);
    if (!action.empty()) application_->activate_action(action);
    Gtk::Window* shown = nullptr;
    ASSERT_TRUE(testsupport::spinUntil([&] { return (shown = shownWindow(is)) != nullptr; }));
    if (Gtk::Widget* found = rightToLeft(*shown))
      ADD_FAILURE() << "a " << G_OBJECT_TYPE_NAME(found->gobj()) << " named \"" << found->get_name()
                    << "\" reads right to left";
    if (!action.empty()) shown->close();
  }
}

}  // namespace
}  // namespace velmora::app::testing
