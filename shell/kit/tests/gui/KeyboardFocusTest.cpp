#include <gtkmm/box.h>

#include <set>
#include <vector>

#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/SegmentedChoice.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class KeyboardFocusTest : public GuiTest {};

// Keyboard access is always on: Tab reaches every enabled control, and a click moves no focus. (The
// order is GTK's; windows of other tests on the same display can make this window inactive, so the
// test looks at which controls a full round of Tab visits, not at each step.)
TEST_F(KeyboardFocusTest, TabReachesEveryEnabledControl) {
  SwitchControl first("First", false, Shape::rounded, "first");
  SwitchControl disabled("Disabled", false, Shape::rounded, "disabled");
  disabled.setEnabled(false);
  TextButton button("Button", {.style = TextButton::Style::outlined});
  IconButton icon("plus", "Add", ColorToken::ink, {.fillsOnHover = true});
  icon.set_size_request(24, 24);
  ChoiceButton choice("Choice", {"One", "Two"}, {"One", "Two"}, 0, Shape::rounded, "choice");
  SegmentedChoice segments("Segments", {"A", "B"}, 0, Shape::rounded, "segments");
  const std::vector<Gtk::Widget*> all{&first, &disabled, &button, &icon, &choice, &segments};
  Gtk::Box box;
  for (Gtk::Widget* widget : all) box.append(*widget);
  testing::Host host(box);
  std::set<Gtk::Widget*> visited;
  for (int step = 0; step < 14; ++step) {
    host.window().child_focus(Gtk::DirectionType::TAB_FORWARD);
    testing::runFor(10);
    if (Gtk::Widget* focus = host.window().get_focus()) visited.insert(focus);
  }
  for (Gtk::Widget* expected : std::vector<Gtk::Widget*>{&first, &button, &icon, &choice, segments.segments()[0].get(),
                                                         segments.segments()[1].get()}) {
    EXPECT_TRUE(visited.contains(expected)) << expected->get_name();
  }
  EXPECT_FALSE(visited.contains(&disabled));
  for (Gtk::Widget* widget : all) EXPECT_FALSE(widget->get_focus_on_click()) << widget->get_name();
  for (Gtk::Widget* widget : all) box.remove(*widget);
}

}  // namespace
}  // namespace velmora::kit
