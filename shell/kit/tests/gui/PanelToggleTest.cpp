/*
 * Checks what a panel toggle adds to a control: it tells its owner whether a press came from the
 * pointer or the keyboard, and it exposes the panel's open state as the accessible expanded state.
 * A small concrete subclass supplies the size and corner radius, and the fixture records reported
 * presses in order.
 */
#include <vector>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/PanelToggle.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

const KitClassInit::Data kToggleClass{GTK_ACCESSIBLE_ROLE_BUTTON, "testpaneltoggle", true};

class Toggle : private KitClassInit, public PanelToggle {
 public:
  // Bases are built in the order they are listed, so KitClassInit has its class data ready before
  // PanelToggle builds the widget. Glib::ObjectBase is a virtual base, which is why this most
  // derived class passes it the type name.
  Toggle() : Glib::ObjectBase("VelmoraTestPanelToggle"), KitClassInit(kToggleClass), PanelToggle(Shape::rounded) {}
  using PanelToggle::setOpen;
  double cornerRadius() const override { return 6; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimum = natural = orientation == Gtk::Orientation::VERTICAL ? 20 : 40;
    // -1 tells GTK that the widget has no baseline.
    minimumBaseline = naturalBaseline = -1;
  }
};

class PanelToggleTest : public GuiTest {
 protected:
  Toggle toggle;
  std::vector<PressedFrom> presses;
  void SetUp() override {
    GuiTest::SetUp();
    toggle.onPress = [this](PressedFrom from) { presses.push_back(from); };
  }
};

TEST_F(PanelToggleTest, TheReleaseOverItPressesFromThePointer) {
  testing::Host host(toggle);
  testing::clickDown(toggle);
  EXPECT_TRUE(presses.empty());
  testing::clickUp(toggle);
  // x = 50 is beyond the 40 points the toggle asks for, so the list must still hold just the first
  // press.
  testing::clickUp(toggle, 50, 2);  // released beside it
  EXPECT_EQ(presses, std::vector<PressedFrom>{PressedFrom::pointer});
}

TEST_F(PanelToggleTest, KeysAndActivationPressFromTheKeyboard) {
  const auto none = static_cast<GdkModifierType>(0);
  struct Case {
    guint key;
    GdkModifierType state;
    bool presses;
  };
  // Caps Lock does not count as a modifier. Shift blocks Space but not the keypad's Enter, and
  // Control blocks Return.
  for (const Case& c : {Case{GDK_KEY_space, none, true}, Case{GDK_KEY_space, GDK_LOCK_MASK, true},
                        Case{GDK_KEY_Return, none, true}, Case{GDK_KEY_KP_Enter, none, true},
                        Case{GDK_KEY_KP_Enter, GDK_SHIFT_MASK, true}, Case{GDK_KEY_space, GDK_SHIFT_MASK, false},
                        Case{GDK_KEY_Return, GDK_CONTROL_MASK, false}, Case{GDK_KEY_a, none, false}}) {
    presses.clear();
    // The answer says whether the key was used; it must agree with whether a press was reported.
    EXPECT_EQ(testing::pressKey(toggle, c.key, c.state), c.presses) << c.key << " " << c.state;
    EXPECT_EQ(presses, c.presses ? std::vector<PressedFrom>{PressedFrom::keyboard} : std::vector<PressedFrom>{})
        << c.key << " " << c.state;
  }
  presses.clear();
  toggle.activate();
  EXPECT_EQ(presses, std::vector<PressedFrom>{PressedFrom::keyboard});
}

TEST_F(PanelToggleTest, TheExpandedStateFollowsThePanel) {
  EXPECT_EQ(testing::checkBoolState(toggle, GTK_ACCESSIBLE_STATE_EXPANDED, false), "");
  EXPECT_TRUE(toggle.setOpen(true));
  // setOpen answers whether the state changed, so repeating the same value gives false.
  EXPECT_FALSE(toggle.setOpen(true));
  EXPECT_TRUE(toggle.isOpen());
  EXPECT_EQ(testing::checkBoolState(toggle, GTK_ACCESSIBLE_STATE_EXPANDED, true), "");
  EXPECT_TRUE(toggle.setOpen(false));
  EXPECT_EQ(testing::checkBoolState(toggle, GTK_ACCESSIBLE_STATE_EXPANDED, false), "");
  // Opening and closing from code reports no press.
  EXPECT_TRUE(presses.empty());
}

}  // namespace
}  // namespace velmora::kit
