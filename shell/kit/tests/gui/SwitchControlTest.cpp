/*
 * Checks the switch: its size and colours, the input that turns it, its disabled look, its
 * accessible state and its focus ring. User input goes through the press, key and activation paths
 * and is reported to onChange, which the fixture records in `changes`; setOn from code changes the
 * same state without a report. Input tests send events straight to the control, while drawing and
 * focus tests show it in a window and run the main loop before they look.
 */
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <vector>

#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/tests/gui/GuiTest.hpp"

namespace velmora::kit {
namespace {

using testing::GuiTest;

class SwitchControlTest : public GuiTest {
 protected:
  SwitchControl control{"Block ads", false, Shape::rounded, "settings.block"};
  std::vector<bool> changes;
  void SetUp() override {
    GuiTest::SetUp();
    control.onChange = [this](bool on) { changes.push_back(on); };
  }
};

TEST_F(SwitchControlTest, RendersAtFortyByTwentyFourInTokenColours) {
  testing::Host host(control);
  EXPECT_EQ(control.get_width(), 40);
  EXPECT_EQ(control.get_height(), 24);
  auto picture = testing::Picture::of(host.window());
  // The track at its middle between knob and edge, the knob at its centre.
  EXPECT_EQ(picture.at(control, 32, 12), testing::pixelOf(ColorToken::border, Appearance::light));
  // The knob's centre is 12 from the left edge when off and 12 from the right edge when on, 40 -
  // 12 = 28. The track is therefore read at x = 32 when off and at x = 8 when on, each time on the
  // side the knob has left free.
  EXPECT_EQ(picture.at(control, 12, 12), testing::pixelOf(ColorToken::raised, Appearance::light));

  control.setOn(true);
  // Lets the main loop run so that the new state is drawn before the next picture.
  testing::runFor(50);
  picture = testing::Picture::of(host.window());
  EXPECT_EQ(picture.at(control, 8, 12), testing::pixelOf(ColorToken::ink, Appearance::light));
  EXPECT_EQ(picture.at(control, 28, 12), testing::pixelOf(ColorToken::raised, Appearance::light));

  testing::setDark(true);
  picture = testing::Picture::of(host.window());
  // The dark colours are given as numbers, so a change to them shows up here.
  EXPECT_EQ(picture.at(control, 8, 12), 0xE8EEF2FFU);
  EXPECT_EQ(picture.at(control, 28, 12), 0x16202AFFU);
  EXPECT_TRUE(control.isOn());
  EXPECT_TRUE(changes.empty());
}

TEST_F(SwitchControlTest, ClickSpaceAndActivationTurnIt) {
  testing::clickDown(control);
  EXPECT_TRUE(control.isOn());  // on the press itself
  EXPECT_TRUE(testing::pressKey(control, GDK_KEY_space));
  EXPECT_FALSE(control.isOn());
  EXPECT_TRUE(testing::pressKey(control, GDK_KEY_space, GDK_LOCK_MASK));  // Caps Lock is no modifier
  control.activate();
  // One entry for each input: the press turns it on, Space off, Space with Caps Lock on, and
  // activation off.
  EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SwitchControlTest, OtherKeysGoToThePlatform) {
  // False means that the switch did not use the key, so it can go on to other handlers. Return
  // belongs here: only a plain Space turns the switch.
  for (const auto& [key, state] :
       {std::pair{GDK_KEY_space, GDK_SHIFT_MASK}, std::pair{GDK_KEY_space, GDK_CONTROL_MASK},
        std::pair{GDK_KEY_space, GDK_ALT_MASK}, std::pair{GDK_KEY_Return, static_cast<GdkModifierType>(0)}}) {
    EXPECT_FALSE(testing::pressKey(control, key, state));
  }
  EXPECT_FALSE(control.isOn());
  EXPECT_TRUE(changes.empty());
}

TEST_F(SwitchControlTest, SettingFromCodeNeverCallsBack) {
  control.setOn(false);
  // A real change, unlike the call before it, and still not reported.
  control.setOn(true);
  EXPECT_TRUE(control.isOn());
  EXPECT_TRUE(changes.empty());
}

TEST_F(SwitchControlTest, DisabledIgnoresInputAndIsDimmed) {
  control.setEnabled(false);
  EXPECT_DOUBLE_EQ(control.get_opacity(), 0.4);
  // Tries the three ways of input in turn; none may turn the switch or reach the owner.
  testing::clickDown(control);
  testing::pressKey(control, GDK_KEY_space);
  control.activate();
  EXPECT_FALSE(control.isOn());
  EXPECT_TRUE(changes.empty());
  control.setEnabled(true);
  EXPECT_DOUBLE_EQ(control.get_opacity(), 1.0);
  // Dimming follows GTK's sensitivity, not just setEnabled, so a direct call dims it as well.
  control.set_sensitive(false);  // however an owner disables it
  EXPECT_DOUBLE_EQ(control.get_opacity(), 0.4);
}

TEST_F(SwitchControlTest, AccessibleSwitchWithItsState) {
  EXPECT_TRUE(testing::hasRole(control, GTK_ACCESSIBLE_ROLE_SWITCH));
  EXPECT_EQ(testing::checkStringProperty(control, GTK_ACCESSIBLE_PROPERTY_LABEL, "Block ads"), "");
  EXPECT_EQ(testing::checkBoolState(control, GTK_ACCESSIBLE_STATE_CHECKED, false), "");
  testing::clickDown(control);
  // The accessible state is already up to date after the press, without running the main loop.
  EXPECT_EQ(testing::checkBoolState(control, GTK_ACCESSIBLE_STATE_CHECKED, true), "");
  EXPECT_EQ(control.get_name(), "settings.block");
}

TEST_F(SwitchControlTest, FocusRingFollowsFocusAndShape) {
  Gtk::Button other;
  Gtk::Box box;
  control.set_valign(Gtk::Align::CENTER);
  box.append(control);
  box.append(other);
  testing::Host host(box);
  // Another window in front: the ring marks the control keys go to in its own window all the same.
  Gtk::Window front;
  front.present();
  testing::runFor(50);
  // Puts the focus on the other button first, so that the ring is seen to appear when the switch
  // gains it.
  ASSERT_TRUE(other.grab_focus());
  testing::runFor(30);
  EXPECT_FALSE(control.focusRing().isVisible());
  ASSERT_TRUE(control.grab_focus());
  testing::runFor(30);
  EXPECT_TRUE(control.hasFocus());
  EXPECT_TRUE(control.focusRing().isVisible());
  // The ring lies 4 points outside the control: half the height of 24 plus 4 gives the radius 16,
  // and 40 by 24 grows by 8 each way to 48 by 32 from (-4, -4).
  EXPECT_EQ(control.focusRing().placement().radius, 16);
  EXPECT_EQ(control.focusRing().placement().frame, (Rect{-4, -4, 48, 32}));
  host.window().set_focus_visible(true);  // as after a key press
  testing::runFor(30);
  auto picture = testing::Picture::of(host.window());
  // The 2-point ring lies between 2 and 4 points outside the control, and it is the only focus mark:
  // the theme draws no outline of its own inside the control.
  EXPECT_EQ(picture.at(control, 20, -3), testing::pixelOf(ColorToken::focus, Appearance::light));
  // Goes down from the top edge at x = 30, where the switch, being off, shows bare track and no
  // knob.
  for (const double inset : {1.0, 2.5, 3.5, 5.0}) {
    EXPECT_EQ(picture.at(control, 30, inset), testing::pixelOf(ColorToken::border, Appearance::light)) << inset;
  }

  // The shape is applied to the parent box and reaches the switch through the walk.
  applyShape(box, Shape::flat);
  testing::runFor(50);
  EXPECT_EQ(control.shape(), Shape::flat);
  EXPECT_EQ(control.focusRing().placement().radius, 0);
  picture = testing::Picture::of(host.window());
  // Square: the ring's corner is painted, and so is the track's.
  EXPECT_EQ(picture.at(control, -3, -3), testing::pixelOf(ColorToken::focus, Appearance::light));
  EXPECT_EQ(picture.at(control, 0, 0), testing::pixelOf(ColorToken::border, Appearance::light));

  ASSERT_TRUE(other.grab_focus());
  testing::runFor(30);
  EXPECT_FALSE(control.focusRing().isVisible());
  box.remove(control);
  box.remove(other);
}

}  // namespace
}  // namespace velmora::kit
