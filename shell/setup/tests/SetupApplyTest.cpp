#include <gtest/gtest.h>

#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/tests/SetupFakes.hpp"
#include "shell/setup/tests/StoreHarness.hpp"

// An import being applied runs to its end in the real store: the Nests it makes get their tabs and
// the favourites are pinned, whatever the user does with the card meanwhile.
namespace velmora::setup {
namespace {

using namespace fakes;

// Starts the apply and leaves it waiting for the store: the worker makes the Nests while the main
// thread goes on. One turn at a time, so that the store's answer is not taken in the same turns.
void startApply(SetupModel& model) {
  base::spawn(model.applyImport(), model.lifetime());
  for (int turn = 0; turn < 100 && !model.isApplying(); ++turn) g_main_context_iteration(nullptr, FALSE);
  ASSERT_TRUE(model.isApplying());
}

void finish(SetupModel& model) {
  ASSERT_TRUE(base::testing::turnUntil([&] { return !model.isApplying(); }));
  settle();
}

// The fresh profile's only Nest is replaced by the first Space: the card must not let it go empty.
TEST(SetupApply, EscapeAndNotNowWhileApplyingKeepTheTabsAndFavourites) {
  FakeSource source;
  source.arc.push_back(twoSpaces());
  StoreHarness h(source);
  base::spawn(h.model->show(Browser::arc, Pass::firstRun), h.model->lifetime());
  ASSERT_TRUE(base::testing::turnUntil([&] { return is<state::List>(h.model->state()); }));
  ASSERT_EQ(h.model->replacing(), h.firstNest);

  startApply(*h.model);
  // Escape and "Not now" both call the skip; neither ends the step while the apply runs.
  h.model->skipStep();
  h.model->skipStep();
  EXPECT_TRUE(is<state::List>(h.model->state()));
  finish(*h.model);

  EXPECT_EQ(h.model->state(), (State{state::Done{Figures{2, 1, 3, 3}}}));
  const auto stored = h.storedNests();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].id, h.firstNest);
  EXPECT_EQ(stored[0].name, "Work");
  // The renamed Nest holds the Space's tab and folder beside its blank tab; the other Space its tab.
  EXPECT_EQ(h.window->tabsInNest(stored[0].id).size(), 1u + 2u);
  EXPECT_EQ(h.window->tabsInNest(stored[1].id).size(), 1u);
  EXPECT_EQ(h.pinned.size(), 3u);
  // Now the card moves on.
  h.model->continueAfterImport();
  EXPECT_EQ(h.model->state(), State{state::MakeDefault{}});
}

// The card's window closes while the store makes the Nests: they still get their tabs, in the
// window that is left in front, and the favourites are pinned; no done card comes back.
TEST(SetupApply, AWindowClosedWhileApplyingStillGetsTheNestsTheirTabs) {
  FakeSource source;
  source.arc.push_back(twoSpaces());
  StoreHarness h(source);
  base::spawn(h.model->show(Browser::arc, Pass::later), h.model->lifetime());
  ASSERT_TRUE(base::testing::turnUntil([&] { return is<state::List>(h.model->state()); }));

  startApply(*h.model);
  h.model->windowClosing(*h.window);
  EXPECT_EQ(h.model->state(), State{state::Closed{}});
  auto other = std::make_unique<browser::BrowserModel>(h.counters, h.firstNest);
  h.model->frontWindow = [&]() -> browser::BrowserModel* { return other.get(); };
  finish(*h.model);

  EXPECT_EQ(h.model->state(), State{state::Closed{}});
  // A later Arc import adds its Nests beside the user's own.
  const auto stored = h.storedNests();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].id, h.firstNest);
  EXPECT_EQ(other->tabsInNest(stored[1].id).size(), 2u);
  EXPECT_EQ(other->tabsInNest(stored[2].id).size(), 1u);
  EXPECT_EQ(h.pinned.size(), 3u);
  EXPECT_EQ(h.model->firstImported(), std::nullopt);
}

}  // namespace
}  // namespace velmora::setup
