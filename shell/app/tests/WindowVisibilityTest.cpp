/*
 * Checks windowShown over pairs of a mapped flag and toplevel state bits: a window counts as shown
 * when it is mapped and not minimised.
 */
#include <gtest/gtest.h>

#include "shell/app/WindowVisibility.hpp"

namespace velmora::app {
namespace {

TEST(WindowShown, OnScreenAndNotMinimised) {
  using State = Gdk::Toplevel::State;
  struct Case {
    bool mapped;
    State state;
    bool shown;
  };
  // States combine as bits, so MINIMIZED must win even beside FOCUSED, while other bits change
  // nothing.
  for (const auto& c : std::vector<Case>{{true, State{}, true},
                                         {false, State{}, false},
                                         {true, State::MINIMIZED, false},
                                         {true, State::FOCUSED | State::MAXIMIZED, true},
                                         {true, State::FOCUSED | State::MINIMIZED, false}})
    EXPECT_EQ(windowShown(c.mapped, c.state), c.shown) << c.mapped << " " << static_cast<int>(c.state);
}

}  // namespace
}  // namespace velmora::app
