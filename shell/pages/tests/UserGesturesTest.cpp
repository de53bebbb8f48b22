#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/pages/UserGestures.hpp"

namespace velmora::pages {
namespace {

// Each press gives one window and one start of another program, whatever the page asks in between.
TEST(UserGestures, EachPressAllowsOneWindowAndOneProgram) {
  UserGestures gestures;
  EXPECT_FALSE(gestures.take(GestureUse::window));
  EXPECT_FALSE(gestures.take(GestureUse::program));
  gestures.pressed();
  EXPECT_TRUE(gestures.take(GestureUse::window));
  EXPECT_FALSE(gestures.take(GestureUse::window));
  EXPECT_TRUE(gestures.take(GestureUse::program));
  EXPECT_FALSE(gestures.take(GestureUse::program));
  gestures.pressed();
  gestures.pressed();
  EXPECT_TRUE(gestures.take(GestureUse::program));
  EXPECT_FALSE(gestures.take(GestureUse::program));
  EXPECT_TRUE(gestures.take(GestureUse::window));
  // A print dialog too: one per press, whatever else the press was used for.
  EXPECT_TRUE(gestures.take(GestureUse::print));
  EXPECT_FALSE(gestures.take(GestureUse::print));
}

// A refusal is told once per press: a page repeating a refused request writes one line until the
// user presses again.
TEST(UserGestures, ARefusalIsToldOncePerPress) {
  log::LogRecorder logs;
  UserGestures gestures;
  const struct {
    bool engineGesture;
    bool pressFirst;
    bool allowed;
  } steps[] = {
      {false, false, false}, {true, false, false}, {true, true, true}, {true, false, false}, {false, true, false},
  };
  for (const auto& step : steps) {
    if (step.pressFirst) gestures.pressed();
    EXPECT_EQ(allowedByGesture(&gestures, step.engineGesture, GestureUse::program), step.allowed);
  }
  for (int i = 0; i < 300; ++i) allowedByGesture(&gestures, false, GestureUse::program);
  // The first refusal, the second use of a press, and the refusal after the last press.
  EXPECT_EQ(logs.messages("links").size(), 3u);
  UserGestures quiet;
  EXPECT_TRUE(quiet.firstRefusal(GestureUse::window));
  EXPECT_FALSE(quiet.firstRefusal(GestureUse::window));
  EXPECT_TRUE(quiet.firstRefusal(GestureUse::program));
  quiet.pressed();
  EXPECT_TRUE(quiet.firstRefusal(GestureUse::window));
  EXPECT_FALSE(quiet.firstRefusal(GestureUse::window));
  EXPECT_FALSE(allowedByGesture(nullptr, true, GestureUse::window));
}

}  // namespace
}  // namespace velmora::pages
