/*
 * Takes the loading bar's state through starting, ending, fading and resetting, and compares the
 * moves it hands back. An animated end returns a `finishing` value, which `fadeOut` and then
 * `reset` need; a new load makes that value stale. The tests make these calls themselves, so no
 * timer is involved.
 */
#include <gtest/gtest.h>

#include "shell/window/LoadingBarState.hpp"

namespace velmora::window {
namespace {

using Move = LoadingBarState::Move;

TEST(LoadingBarStateTest, ProgressIsClampedAndALoadStartsFromAnEmptyOpaqueStrip) {
  struct Case {
    double progress;
    double shown;
  };
  for (const auto& c : {Case{-0.2, 0}, Case{0.4, 0.4}, Case{1.7, 1}}) {
    LoadingBarState state;
    const auto update = state.update(true, Motion::animated, c.progress);
    ASSERT_EQ(update.moves.size(), 2u);
    // The immediate move to an empty strip comes first, so that the animated one grows from 0 and
    // not from where an earlier load stopped.
    EXPECT_EQ(update.moves[0], (Move{0, 1, Motion::immediate}));
    EXPECT_EQ(update.moves[1], (Move{c.shown, 1, Motion::animated}));
    EXPECT_EQ(state.accessibleValue(), c.shown);
  }
}

TEST(LoadingBarStateTest, EndingWhileIdleChangesNothing) {
  LoadingBarState state;
  const auto update = state.update(false, Motion::animated, 1);
  EXPECT_TRUE(update.moves.empty());
  EXPECT_FALSE(update.finishing);
  EXPECT_FALSE(state.accessibleValue());
}

TEST(LoadingBarStateTest, AnimatedEndRunsOnFadesAndResets) {
  LoadingBarState state;
  state.update(true, Motion::animated, 0.3);
  const auto end = state.update(false, Motion::animated, 0.6);
  ASSERT_EQ(end.moves.size(), 1u);
  // The strip runs on to the progress given with the end, 0.6, not the 0.3 shown before.
  EXPECT_EQ(end.moves[0], (Move{0.6, 1, Motion::animated}));
  ASSERT_TRUE(end.finishing);
  // Fading keeps the strip at 0.6 and lowers only its opacity; the return to 0 waits for `reset`,
  // when it can no longer be seen.
  EXPECT_EQ(state.fadeOut(*end.finishing), (Move{0.6, 0, Motion::animated}));
  EXPECT_EQ(state.reset(*end.finishing), (Move{0, 0, Motion::immediate}));
  EXPECT_EQ(state.shownProgress(), 0);
}

TEST(LoadingBarStateTest, ImmediateEndVanishesAtOnce) {
  LoadingBarState state;
  state.update(true, Motion::animated, 0.3);
  const auto end = state.update(false, Motion::immediate, 0.6);
  ASSERT_EQ(end.moves.size(), 1u);
  EXPECT_EQ(end.moves[0], (Move{0, 0, Motion::immediate}));
  // With nothing left to finish, there is no later fade or reset to call.
  EXPECT_FALSE(end.finishing);
}

TEST(LoadingBarStateTest, ANewLoadCancelsTheOldFinish) {
  LoadingBarState state;
  state.update(true, Motion::animated, 0.5);
  const auto end = state.update(false, Motion::animated, 1);
  const auto again = state.update(true, Motion::animated, 0.1);
  ASSERT_EQ(again.moves.size(), 2u);
  EXPECT_EQ(again.moves[0], (Move{0, 1, Motion::immediate}));
  // The old end's value is refused, as its late fade or reset would otherwise wipe out the new
  // load's strip at 0.1.
  EXPECT_FALSE(state.fadeOut(*end.finishing));
  EXPECT_FALSE(state.reset(*end.finishing));
  EXPECT_EQ(state.shownProgress(), 0.1);
}

}  // namespace
}  // namespace velmora::window
