/*
 * Checks which tabs become candidates, in what order, and which count as in use, using fake
 * windows over real browser models. `answerMedia` sets what a page replies, so no real media is
 * needed.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/memory/windows/OfferCandidates.hpp"
#include "shell/memory/windows/tests/FakeOfferWindow.hpp"

namespace velmora::memory {
namespace {

using browser::CaptureState;
using browser::PageMedia;
using velmora_interface::TabRest;

TEST(OfferCandidates, ThePagesOfAwakeBackgroundTabsAnswerTheMediaQuestion) {
  struct Case {
    const char* name;
    std::optional<PageMedia> answer;
    bool fullScreen;
    bool inUse;
  };
  // `std::nullopt` is a page that cannot tell and counts as in use; `PageMedia{}` is one that
  // answers with nothing playing or captured, and does not. The last row keeps that quiet answer,
  // so full screen alone makes the difference.
  const std::vector<Case> cases{
      {"no answer counts as in use", std::nullopt, false, true},
      {"quiet page", PageMedia{}, false, false},
      {"playing audio", PageMedia{.playsAudio = true}, false, true},
      {"camera", PageMedia{.camera = CaptureState::active}, false, true},
      {"muted microphone", PageMedia{.microphone = CaptureState::muted}, false, true},
      {"shared screen", PageMedia{.display = CaptureState::active}, false, true},
      {"full screen", PageMedia{}, true, true},
  };
  for (const auto& c : cases) {
    // A new window for each case, so no tab or answer carries over. Front is added first and
    // becomes candidate 0, back candidate 1.
    FakeOfferWindow window;
    auto front = window.f.addLoaded("A", "https://front.example/");
    auto back = window.f.addLoaded("A", "https://back.example/");
    window.f.model.setActiveTab(front->id);
    answerMedia(*back, c.answer);
    back->isFullScreen.set(c.fullScreen);
    // The active tab is never asked: it is not offered anyway.
    answerMedia(*front, PageMedia{.playsAudio = true});

    const auto candidates = gatherCandidates({&window});
    ASSERT_EQ(candidates.size(), 2u) << c.name;
    EXPECT_EQ(candidates[1].isInUse, c.inUse) << c.name;
    EXPECT_TRUE(candidates[0].isActive) << c.name;
    EXPECT_FALSE(candidates[0].isInUse) << c.name;
  }
}

TEST(OfferCandidates, EveryWindowsPinnedCopiesThenItsNestsInOrderWithTheOtherNestsFrontTabsInTheBackground) {
  FakeOfferWindow first;
  auto a = first.f.addLoaded("A", "https://a.example/");
  auto resting = first.f.addResting("A", "https://r.example/");
  auto otherFront = first.f.addLoaded("B", "https://b.example/");
  first.f.model.setActiveTabInNest("B", otherFront->id);
  first.f.model.setActiveTab(a->id);
  // Made last but expected first: pinned copies come ahead of the tabs in Nests.
  auto pinned = first.f.model.makeTab();
  first.f.model.setPinnedCopies({pinned});
  // Skips 100 ids, which keeps this window's tabs apart from the four made in the first.
  FakeOfferWindow second(100);
  auto c = second.f.addLoaded("A", "https://c.example/");
  second.f.model.setActiveTab(c->id);
  // `otherFront` needs a quiet answer, because without one it would count as in use. `a` needs
  // none, being active.
  for (const auto& tab : {otherFront, c}) answerMedia(*tab, PageMedia{});

  const auto candidates = gatherCandidates({&first, &second});
  std::vector<std::uint64_t> ids;
  for (const auto& candidate : candidates) ids.push_back(candidate.id);
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{pinned->id, a->id, resting->id, otherFront->id, c->id}));
  // The pinned copy has no page; the resting tab is not asked and is not in use.
  EXPECT_FALSE(candidates[0].hasPage);
  // Index 2 is the resting tab: pinned, a, resting, otherFront, c.
  EXPECT_EQ(candidates[2].rest, TabRest::resting);
  EXPECT_FALSE(candidates[2].isInUse);
  // The front tab of a Nest that is not on screen is a background tab that may be offered.
  EXPECT_FALSE(candidates[3].isActive);
  EXPECT_FALSE(candidates[3].isInUse);
  EXPECT_TRUE(candidates[4].isActive);
  // Only the tab from `addResting` counts; the pinned copy has no page but is not resting.
  EXPECT_EQ(restingTabCount({&first, &second}), 1);
}

}  // namespace
}  // namespace velmora::memory
