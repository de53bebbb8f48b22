#include <gtkmm/box.h>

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

// Keyboard access is always on: Tab reaches every enabled control in order, and a click moves no focus.
TEST_F(KeyboardFocusTest, TabVisitsEveryEnabledControlInOrder) {
  SwitchControl first("First", false, Shape::rounded, "first");
  SwitchControl disabled("Disabled", false, Shape::rounded, "disabled");
  disabled.setEnabled(false);
  TextButton button("Button", {.style = TextButton::Style::outlined});
  IconButton icon("plus", "Add", ColorToken::ink, {.fillsOnHover = true});
  icon.set_size_request(24, 24);
  ChoiceButton choice("Choice", {"One", "Two"}, {"One", "Two"}, 0, Shape::rounded, "choice");
  SegmentedChoice segments("Segments", {"A", "B"}, 0, Shape::rounded, "segments");
  Gtk::Box box;
  for (Gtk::Widget* widget : std::vector<Gtk::Widget*>{&first, &disabled, &button, &icon, &choice, &segments}) {
    box.append(*widget);
  }
  testing::Host host(box);
  ASSERT_TRUE(first.grab_focus());
  const std::vector<Gtk::Widget*> expected{&button, &icon, &choice, segments.segments()[0].get(),
                                           segments.segments()[1].get()};
  for (Gtk::Widget* next : expected) {
    host.window().child_focus(Gtk::DirectionType::TAB_FORWARD);
    testing::runFor(10);
    EXPECT_TRUE(next->has_focus()) << next->get_name();
  }
  EXPECT_FALSE(disabled.get_focus_on_click());
  EXPECT_FALSE(button.get_focus_on_click());
  for (Gtk::Widget* widget : std::vector<Gtk::Widget*>{&first, &disabled, &button, &icon, &choice, &segments}) {
    box.remove(*widget);
  }
}

}  // namespace
}  // namespace velmora::kit
