#include <gtest/gtest.h>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/tests/Mebibytes.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

using testing::mib;
using velmora_interface::TabRest;

MemoryFigures nearBudget() {
  MemoryFigures figures;
  figures.total = "900 MB";
  figures.meter.state = MeterState::near;
  figures.bytes = {900 * mib, 1000 * mib, 0, {{1, 300 * mib}, {2, 300 * mib}}};
  return figures;
}

class RestOffersTest : public ::testing::Test {
 protected:
  base::testing::TemporaryFolder folder;
  settings::Settings settings{folder / "settings.ini"};
  std::vector<OfferCandidate> candidates{{1, true, TabRest::awake, false, false, 5},
                                         {2, true, TabRest::awake, true, false, 9}};
  std::vector<std::vector<std::uint64_t>> rests;
  std::function<void(std::size_t)> finishRest;
  std::vector<RestOffers::Display> shown;
  // The pages answer at once unless a test holds the gathering back.
  bool holdGathering = false;
  std::function<void(std::vector<OfferCandidate>)> heldGathering;
  RestOffers offers{settings,
                    [this](RestOffers::AskWhich, std::function<void(std::vector<OfferCandidate>)> done) {
                      if (holdGathering)
                        heldGathering = std::move(done);
                      else
                        done(candidates);
                    },
                    [this](std::vector<std::uint64_t> tabs, std::function<void(std::size_t)> done) {
                      rests.push_back(tabs);
                      finishRest = std::move(done);
                    },
                    [this](const RestOffers::Display& display) { shown.push_back(display); }};

  // An update whose gathering answers at once.
  RestOffers::Display update(const std::optional<MemoryFigures>& figures, ReadKind kind) {
    std::optional<RestOffers::Display> display;
    offers.update(figures, kind, [&](const RestOffers::Display& made) { display = made; });
    EXPECT_TRUE(display.has_value());
    return display.value_or(RestOffers::Display{});
  }
};

TEST_F(RestOffersTest, TitlesAndMediaAnswers) {
  EXPECT_EQ((RestOfferFigures{{4}, ""}.restTitle()), "Rest 1 tab");
  EXPECT_EQ((RestOfferFigures{{4, 5}, ""}.restTitle()), "Rest 2 tabs");
  EXPECT_TRUE(mediaInUse(std::nullopt));  // no answer within the limit
  EXPECT_TRUE(mediaInUse(MediaPlayback::playing));
  EXPECT_FALSE(mediaInUse(MediaPlayback::paused));
  EXPECT_FALSE(mediaInUse(MediaPlayback::none));
  auto uses = tabUses(candidates, {{1, 7}});
  EXPECT_EQ(uses[0].bytes, 7u);
  EXPECT_FALSE(uses[1].bytes.has_value());
}

TEST_F(RestOffersTest, OffersTheBackgroundTabNearTheBudgetAndRestsItWithAQuietPeriod) {
  auto display = update(nearBudget(), ReadKind::timed);
  ASSERT_TRUE(display.offer.has_value());
  EXPECT_EQ(display.offer->tabs, std::vector<std::uint64_t>{1});
  EXPECT_TRUE(display.showsNotice);
  EXPECT_FALSE(display.candidates.has_value());

  offers.restOffered();
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0], std::vector<std::uint64_t>{1});
  EXPECT_EQ(shown.back(), RestOffers::Display{});
  // No second rest while one is under way, and no offer either.
  offers.restOffered();
  EXPECT_EQ(rests.size(), 1u);
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  finishRest(1);

  // Two timed samples pass quietly; asked ones neither offer nor count down.
  EXPECT_FALSE(update(nearBudget(), ReadKind::asked).offer.has_value());
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_TRUE(update(nearBudget(), ReadKind::timed).offer.has_value());
}

// The sampler may leave a sample the same as the last one unanswered only while that changes
// nothing here.
TEST_F(RestOffersTest, FollowsEverySampleOnlyWhileASampleTheSameAsTheLastCouldChangeSomething) {
  EXPECT_TRUE(offers.followsEverySample());  // nothing sampled yet
  MemoryFigures under = nearBudget();
  under.meter.state = MeterState::under;
  under.bytes.total = 300 * mib;
  update(under, ReadKind::timed);
  EXPECT_FALSE(offers.followsEverySample());
  int window = 0;
  offers.panelOpened(&window);
  EXPECT_TRUE(offers.followsEverySample());
  offers.panelClosed(&window);
  EXPECT_FALSE(offers.followsEverySample());

  ASSERT_TRUE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_TRUE(offers.followsEverySample());
  offers.restOffered();
  EXPECT_TRUE(offers.followsEverySample());
  finishRest(1);
  // The quiet after the rest counts timed samples down.
  update(under, ReadKind::timed);
  EXPECT_TRUE(offers.followsEverySample());
  update(under, ReadKind::timed);
  EXPECT_FALSE(offers.followsEverySample());
}

TEST_F(RestOffersTest, AHeldOfferStaysUntilReleasedAndATabInUseIsNotOffered) {
  ASSERT_TRUE(update(nearBudget(), ReadKind::timed).offer.has_value());
  int row = 0;
  offers.hold(&row);
  candidates[0].isInUse = true;
  EXPECT_EQ(update(nearBudget(), ReadKind::timed).offer->tabs, std::vector<std::uint64_t>{1});
  offers.release(&row);
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  // A sample without figures clears even a held offer's notice.
  EXPECT_EQ(update(std::nullopt, ReadKind::timed), RestOffers::Display{});
}

TEST_F(RestOffersTest, NotNowHidesTheNoticeButKeepsTheOffer) {
  ASSERT_TRUE(update(nearBudget(), ReadKind::timed).showsNotice);
  offers.notNow();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().offer.has_value());
  EXPECT_FALSE(shown.back().showsNotice);
  auto next = update(nearBudget(), ReadKind::timed);
  EXPECT_TRUE(next.offer.has_value());
  EXPECT_FALSE(next.showsNotice);
}

TEST_F(RestOffersTest, AnOpenPanelGetsTheCandidatesAndTheSettingTurnsTheNoticeOff) {
  int window = 0;
  offers.panelOpened(&window);
  settings.budgetNotice.set(false);
  auto display = update(nearBudget(), ReadKind::timed);
  EXPECT_EQ(display.candidates, candidates);
  EXPECT_TRUE(display.offer.has_value());
  EXPECT_FALSE(display.showsNotice);
}

TEST_F(RestOffersTest, APanelRestAnswersTheNoticeWithdrawsTheOfferAndAsksForASampleWhenItEnds) {
  int window = 0;
  offers.panelOpened(&window);
  int reads = 0;
  offers.onReadNow = [&reads] { ++reads; };
  std::vector<std::uint64_t> askedFor;
  std::function<void(std::size_t)> finishOne;
  offers.findRest = [&](std::uint64_t tab) -> std::optional<RestOffers::Work> {
    askedFor.push_back(tab);
    if (tab == 99) return std::nullopt;
    return [&finishOne](std::function<void(std::size_t)> done) { finishOne = std::move(done); };
  };
  ASSERT_TRUE(update(nearBudget(), ReadKind::timed).showsNotice);

  // A tab no window holds starts nothing.
  EXPECT_FALSE(offers.restTab(99));
  EXPECT_EQ(reads, 0);
  const auto shownBefore = shown.size();

  ASSERT_TRUE(offers.restTab(1));
  ASSERT_EQ(shown.size(), shownBefore + 1);
  EXPECT_FALSE(shown.back().offer.has_value());
  EXPECT_FALSE(shown.back().showsNotice);
  EXPECT_EQ(shown.back().candidates, candidates);  // the panel keeps its rows
  // The notice was answered: it does not come back while memory stays high.
  EXPECT_TRUE(std::holds_alternative<velmora_interface::NoticeState::Answered>(offers.phase().value));
  // No offer while the rest runs, and the sample is not asked for before it ends.
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_EQ(reads, 0);
  finishOne(1);
  EXPECT_EQ(reads, 1);
  // The asked sample that follows makes no offer and does not count the quiet period down.
  EXPECT_FALSE(update(nearBudget(), ReadKind::asked).offer.has_value());
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_FALSE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_TRUE(update(nearBudget(), ReadKind::timed).offer.has_value());
  EXPECT_EQ(askedFor, (std::vector<std::uint64_t>{99, 1}));
}

TEST_F(RestOffersTest, ThePanelOfferRestsItsTabsThroughTheListRestEvenBeforeAnyFigures) {
  int reads = 0;
  offers.onReadNow = [&reads] { ++reads; };
  offers.restPanelOffer(RestOfferFigures{{2, 1}, "600 MB"});
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0], (std::vector<std::uint64_t>{2, 1}));
  // A panel rest may begin beside another; the offer's own rest may not.
  offers.restPanelOffer(RestOfferFigures{{1}, "300 MB"});
  EXPECT_EQ(rests.size(), 2u);
  finishRest(0);
  EXPECT_EQ(reads, 1);
}

TEST_F(RestOffersTest, AnUpdateWaitsForThePagesAndDropsAnOfferTheUserAnsweredMeanwhile) {
  ASSERT_TRUE(update(nearBudget(), ReadKind::timed).showsNotice);
  holdGathering = true;
  std::optional<RestOffers::Display> display;
  offers.update(nearBudget(), ReadKind::timed, [&](const RestOffers::Display& made) { display = made; });
  // Nothing is handed on while the pages are being asked.
  ASSERT_TRUE(heldGathering);
  EXPECT_FALSE(display.has_value());
  offers.notNow();
  std::exchange(heldGathering, nullptr)(candidates);
  ASSERT_TRUE(display.has_value());
  // The offer worked out across the answer is dropped; the one shown stays only while held.
  EXPECT_FALSE(display->offer.has_value());
  EXPECT_FALSE(display->showsNotice);

  // The pages answering after the offers are gone reach nothing.
  auto gone = std::make_unique<RestOffers>(
      settings,
      [this](RestOffers::AskWhich, std::function<void(std::vector<OfferCandidate>)> done) {
        heldGathering = std::move(done);
      },
      [](std::vector<std::uint64_t>, std::function<void(std::size_t)>) {}, [](const RestOffers::Display&) {});
  bool handedOn = false;
  gone->update(nearBudget(), ReadKind::timed, [&](const RestOffers::Display&) { handedOn = true; });
  gone.reset();
  std::exchange(heldGathering, nullptr)(candidates);
  EXPECT_FALSE(handedOn);
}

}  // namespace
}  // namespace velmora::memory
