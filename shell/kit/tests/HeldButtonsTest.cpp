#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell/kit/HeldButtons.hpp"

namespace velmora::kit {
namespace {

using M = Gdk::ModifierType;
using Motion = HeldButtons::Motion;
using Verdict = HeldButtons::Verdict;

TEST(HeldButtons, AMadeUpMotionThatSaysAHeldButtonIsUpIsDroppedAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(HeldButtons&)> before;
    Motion motion;
    M state;
    Verdict verdict;
  };
  const auto press = [](unsigned button) { return [button](HeldButtons& held) { held.pressed(button); }; };
  const Case cases[] = {
      {"nothing held", [](HeldButtons&) {}, Motion::madeUp, M{}, Verdict::passes},
      {"the right button held, and up in the made-up motion", press(3), Motion::madeUp, M{}, Verdict::dropped},
      {"the right button held, and down in the made-up motion", press(3), Motion::madeUp, M::BUTTON3_MASK,
       Verdict::passes},
      {"the left button held, and up in the made-up motion", press(1), Motion::madeUp, M::SHIFT_MASK, Verdict::dropped},
      {"a real motion always passes", press(1), Motion::real, M{}, Verdict::passes},
      {"released before the motion",
       [](HeldButtons& held) {
         held.pressed(3);
         held.released(3);
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"a real motion without the button corrects a release the window never saw",
       [](HeldButtons& held) {
         held.pressed(1);
         held.moved(Motion::real, M{});
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"a real motion with the button keeps it held",
       [](HeldButtons& held) { held.moved(Motion::real, M::BUTTON2_MASK | M::CONTROL_MASK); }, Motion::madeUp,
       M::CONTROL_MASK, Verdict::dropped},
      {"the wheel's buttons are not held", press(4), Motion::madeUp, M{}, Verdict::passes},
  };
  for (const Case& c : cases) {
    HeldButtons held;
    c.before(held);
    EXPECT_EQ(held.moved(c.motion, c.state), c.verdict) << c.what;
  }
}

TEST(HeldButtons, KeepsOnlyTheButtonsFromARealMotion) {
  HeldButtons held;
  held.pressed(1);
  held.pressed(3);
  held.released(1);
  EXPECT_EQ(held.held(), M::BUTTON3_MASK);
  held.moved(Motion::real, M::BUTTON1_MASK | M::SHIFT_MASK);
  EXPECT_EQ(held.held(), M::BUTTON1_MASK);
}

}  // namespace
}  // namespace velmora::kit
