/*
 * Follows the rest offers from `RestOffers` through `WindowOffers` to the windows, then tests
 * `ModelOfferWindow` by itself. The fake windows record each call as text and hold back every rest
 * until `finishRest`, so a test decides when a rest ends and can close a window in between. The
 * `ModelOfferWindow` tests use a real model with a coroutine in place of the actual resting, and
 * turn the main loop by hand to see in which turn an answer comes.
 */
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include "shell/base/Sleep.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/memory/offers/WindowOffers.hpp"
#include "shell/memory/offers/tests/FakeOfferWindow.hpp"
#include "shell/memory/tests/Mebibytes.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

using Strings = std::vector<std::string>;

class WindowOffersTest : public ::testing::Test {
 protected:
  std::vector<std::unique_ptr<FakeOfferWindow>> windows;
  // The list is built from `windows` at each call, so a test opens or closes a window just by
  // changing the vector.
  WindowOffers offers{[this] {
    std::vector<OfferWindow*> open;
    for (auto& window : windows) open.push_back(window.get());
    return open;
  }};
  FakeOfferWindow& addWindow() {
    // Each window's ids start 100 further on: the first skips none, the second 100, the third 200.
    // The pointers keep the returned reference valid when the vector grows.
    return *windows.emplace_back(std::make_unique<FakeOfferWindow>(static_cast<int>(windows.size()) * 100));
  }
};

TEST_F(WindowOffersTest, AnOfferAsksOnlyThePagesItCouldTakeWhileAnOpenPanelAsksThemAll) {
  base::testing::TemporaryFolder folder;
  settings::Settings settings{folder / "settings.ini"};
  RestOffers rests{settings, offers.gather(), offers.restTabs(), offers.show()};
  auto& window = addWindow();
  auto front = window.f.addLoaded("A", "https://front.example/");
  auto oldest = window.f.addLoaded("A", "https://oldest.example/");
  auto older = window.f.addLoaded("A", "https://older.example/");
  auto newer = window.f.addLoaded("A", "https://newer.example/");
  window.f.model.setActiveTab(front->id);
  // The smaller number was in front longer ago, so the tabs come up for an offer in the order
  // oldest, older, newer.
  oldest->lastFront = 1;
  older->lastFront = 2;
  newer->lastFront = 3;
  auto oldestPage = answerMedia(*oldest, browser::PageMedia{}, {browser::MediaPlayback::playing});
  auto olderPage = answerMedia(*older, browser::PageMedia{});
  auto newerPage = answerMedia(*newer, browser::PageMedia{});
  // Resting any one of the three background tabs brings the total under three quarters of the budget.
  MemoryFigures figures;
  figures.meter.state = MeterState::near;
  // With 900 MiB used of 1000, resting one tab of 300 leaves 600, which is below the 750 that make
  // three quarters. One tab is therefore enough for an offer.
  figures.bytes = {
      900 * testing::mib,
      1000 * testing::mib,
      0,
      {{oldest->id, 300 * testing::mib}, {older->id, 300 * testing::mib}, {newer->id, 300 * testing::mib}}};
  // The display comes through a callback after the asked pages have answered, so the main loop is
  // turned until it is there. If it never comes, the failure is recorded and an empty display is
  // returned, so that the test can go on to its own checks.
  auto update = [&] {
    std::optional<RestOffers::Display> display;
    rests.update(figures, ReadKind::timed, [&](const RestOffers::Display& made) { display = made; });
    if (!base::testing::turnUntil([&] { return display.has_value(); })) ADD_FAILURE() << "the offers never showed";
    return display.value_or(RestOffers::Display{});
  };

  // The least recently shown tab plays, so the next one is asked in a second round and offered;
  // the newest is never asked: whatever it answered, it would not be offered.
  const auto offered = update();
  ASSERT_TRUE(offered.offer.has_value());
  EXPECT_EQ(offered.offer->tabs, std::vector<std::uint64_t>{older->id});
  EXPECT_EQ(oldestPage->asked, 1);
  EXPECT_EQ(olderPage->asked, 1);
  EXPECT_EQ(newerPage->asked, 0);

  // The memory panel shows every tab's use, so while it is open every page is asked.
  rests.panelOpened(&window);
  const auto shown = update();
  ASSERT_TRUE(shown.candidates.has_value());
  // The counts run on from the first update: the two pages asked before go from 1 to 2, the newest
  // from 0 to 1.
  EXPECT_EQ(oldestPage->asked, 2);
  EXPECT_EQ(olderPage->asked, 2);
  EXPECT_EQ(newerPage->asked, 1);
  // Knowing that the newest tab is free too changes nothing, as `older` still comes first and
  // still suffices.
  EXPECT_EQ(shown.offer, offered.offer);
}

TEST_F(WindowOffersTest, RestsOneTabAtATimeInTheWindowHoldingItWhenItsTurnComes) {
  auto& first = addWindow();
  auto& second = addWindow();
  auto a = first.f.addLoaded("A", "https://a.example/");
  auto b = second.f.addLoaded("A", "https://b.example/");
  auto c = first.f.addLoaded("A", "https://c.example/");
  std::optional<std::size_t> rested;
  // No window has a tab 999. The list also switches windows twice, first, second, first, so each
  // tab's window has to be found anew.
  offers.restTabs()({a->id, 999, b->id, c->id}, [&rested](std::size_t count) { rested = count; });

  // Only the first rest runs until it answers; the unknown id is passed over.
  EXPECT_EQ(first.calls, Strings{"rest " + std::to_string(a->id) + " unlessActive"});
  EXPECT_TRUE(second.calls.empty());
  // The answer runs `restNext` before `finishRest` returns: 999 finds no holder and is passed
  // over, then `b` starts in the second window.
  first.finishRest(true);
  EXPECT_EQ(second.calls, Strings{"rest " + std::to_string(b->id) + " unlessActive"});
  // The window of the last tab closes before its turn: that tab is skipped.
  first.calls.clear();
  // From here `first` refers to a destroyed window and must not be used; `windows.front()` is now
  // the second one.
  windows.erase(windows.begin());
  windows.front()->finishRest(false);
  // `a` rested, `b` answered false, and neither 999 nor `c` had a window, which leaves a count of
  // 1.
  EXPECT_EQ(rested, 1u);
  (void)c;
}

TEST_F(WindowOffersTest, EveryWindowGetsTheSampleAndTheRestingCountThenTheDisplay) {
  auto& first = addWindow();
  auto& second = addWindow();
  first.f.addResting("A", "https://r.example/");
  second.f.addResting("A", "https://s.example/");
  MemoryFigures figures;
  figures.total = "1 GB";
  offers.distribute(figures, RestOffers::Display{RestOfferFigures{{4}, "90 MB"}, false, std::nullopt});
  // Each window has one resting tab, and both are told the sum of 2. The order of the two entries
  // matters as well: the sample reaches a window before the display does.
  EXPECT_EQ(first.calls, (Strings{"sample 1 GB resting 2", "show Rest 1 tab"}));
  EXPECT_EQ(second.calls, first.calls);
  offers.show()(RestOffers::Display{});
  EXPECT_EQ(second.calls.back(), "show nothing");
}

TEST_F(WindowOffersTest, APanelRestFindsTheTabsWindowAndTheTabIsLookedUpInWindowOrder) {
  auto& first = addWindow();
  auto& second = addWindow();
  auto b = second.f.addLoaded("A", "https://b.example/");
  EXPECT_EQ(offers.tab(b->id), b);
  EXPECT_EQ(offers.tab(999), nullptr);
  // An unknown tab is refused at once, without any work to start.
  EXPECT_FALSE(offers.findRest()(999).has_value());
  auto work = offers.findRest()(b->id);
  ASSERT_TRUE(work.has_value());
  std::optional<std::size_t> rested;
  (*work)([&rested](std::size_t count) { rested = count; });
  // Finding the work started nothing; calling it did. The entry has no `unlessActive`, because a
  // rest found this way is asked for with `RestWhen::always` and so may take the active tab too.
  EXPECT_EQ(second.calls, Strings{"rest " + std::to_string(b->id)});
  second.finishRest(true);
  EXPECT_EQ(rested, 1u);
  EXPECT_TRUE(first.calls.empty());
}

TEST(ModelOfferWindow, TheSampleReachesTheMeterAndTheTabsAndTheDisplayIsHeld) {
  browser::testing::ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto resting = f.addResting("A", "https://r.example/");
  // Nothing is rested in this test; the coroutine is there because the constructor takes one.
  ModelOfferWindow window(f.model, [](browser::TabId, browser::RestWhen) -> base::Task<bool> { co_return true; });
  MemoryFigures figures;
  figures.total = "900 MB";
  figures.meter = {"900 MB", "1 GB", MeterState::near, 0.9};
  figures.tabs = {{a->id, "300 MB"}, {resting->id, "1 MB"}};
  figures.bytes.tabs = {{a->id, 300}, {resting->id, 1}};
  window.takeSample(figures, 1);
  EXPECT_EQ(a->memoryFigure.peek(), "300 MB");
  EXPECT_EQ(a->memoryBytes.peek(), 300u);
  EXPECT_FALSE(resting->memoryFigure.peek().has_value());  // a resting tab shows no figure
  ASSERT_TRUE(window.meter.reading.peek().has_value());
  EXPECT_EQ(window.meter.reading.peek()->restingTabs, 1);
  EXPECT_EQ(window.figures(), figures);

  const RestOffers::Display display{RestOfferFigures{{a->id}, "300 MB"}, false, std::nullopt};
  window.showOffer(display);
  EXPECT_EQ(window.offer.peek(), display);
  // The window holds the whole display, while the meter is given the offer alone.
  EXPECT_EQ(window.meter.rowOffer.peek(), display.offer);

  // A sample without figures clears the tabs' figures and the meter's reading.
  window.takeSample(std::nullopt, 0);
  EXPECT_FALSE(a->memoryFigure.peek().has_value());
  EXPECT_FALSE(window.meter.reading.peek().has_value());
}

TEST(ModelOfferWindow, ARestDroppedWithItsWindowAnswersFalseATurnLater) {
  browser::testing::ModelFixture f;
  std::optional<bool> answered;
  {
    ModelOfferWindow window(f.model, [](browser::TabId, browser::RestWhen) -> base::Task<bool> {
      co_await base::sleepFor(std::chrono::hours(1));
      co_return true;
    });
    window.rest(1, browser::RestWhen::unlessActive, [&answered](bool rested) { answered = rested; });
    // Turns the loop once, without blocking, while the window is still alive and its rest is
    // sleeping.
    Glib::MainContext::get_default()->iteration(false);
  }
  // The window is gone by now, but its destructor must not have called the callback itself.
  EXPECT_FALSE(answered.has_value());
  // Ten iterations that do not block are far shorter than the hour's sleep, so the answer can only
  // come from the window's going.
  for (int i = 0; i < 10 && !answered; ++i) Glib::MainContext::get_default()->iteration(false);
  EXPECT_EQ(answered, false);
}

TEST(ModelOfferWindow, AFinishedRestAnswersItsOutcome) {
  browser::testing::ModelFixture f;
  std::vector<browser::RestWhen> asked;
  ModelOfferWindow window(f.model, [&asked](browser::TabId, browser::RestWhen when) -> base::Task<bool> {
    asked.push_back(when);
    co_return true;
  });
  std::optional<bool> answered;
  window.rest(1, browser::RestWhen::always, [&answered](bool rested) { answered = rested; });
  for (int i = 0; i < 10 && !answered; ++i) Glib::MainContext::get_default()->iteration(false);
  EXPECT_EQ(answered, true);
  // The `when` passed to `rest` has to reach the resting function unchanged, and just once.
  EXPECT_EQ(asked, std::vector<browser::RestWhen>{browser::RestWhen::always});
}

}  // namespace
}  // namespace velmora::memory
