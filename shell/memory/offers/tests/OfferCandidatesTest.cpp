/*
 * Checks which pages `gatherCandidates` asks about their media, what the answers make of
 * `isInUse`, and the order in which the candidates of several windows come. The windows are fakes
 * over real models, and each `MediaPage` counts its questions in `asked`, so a test sees both the
 * outcome and whether the page was asked at all. Where answers have to be awaited,
 * `gatheredCandidates` turns the main loop.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/memory/offers/OfferCandidates.hpp"
#include "shell/memory/offers/tests/FakeOfferWindow.hpp"

namespace velmora::memory {
namespace {

using browser::CaptureState;
using browser::MediaPlayback;
using browser::PageMedia;
using velmora_interface::TabRest;

TEST(OfferCandidates, ThePagesOfAwakeBackgroundTabsAnswerTheMediaQuestion) {
  struct Case {
    const char* name;
    std::optional<PageMedia> media;
    Playback playback;
    bool fullScreen;
    bool inUse;
    bool asked;
  };
  // The first five rows are asked and the answer decides: playing or silence counts as in use,
  // none or paused does not. In the last five, what the page captures or sounds, or its full
  // screen, already settles it. Their pages would answer `none`, so `inUse` being true there
  // cannot come from asking.
  const std::vector<Case> cases{
      {"quiet page", PageMedia{}, {MediaPlayback::none}, false, false, true},
      {"paused video", PageMedia{}, {MediaPlayback::paused}, false, false, true},
      {"silent or muted video playing", PageMedia{}, {MediaPlayback::playing}, false, true, true},
      {"no answer within the limit", PageMedia{}, Playback::never(), false, true, true},
      {"cannot tell its captures, answers none", std::nullopt, {MediaPlayback::none}, false, false, true},
      {"playing sound", PageMedia{.playsAudio = true}, {}, false, true, false},
      {"camera", PageMedia{.camera = CaptureState::active}, {}, false, true, false},
      {"muted microphone", PageMedia{.microphone = CaptureState::muted}, {}, false, true, false},
      {"shared screen", PageMedia{.display = CaptureState::active}, {}, false, true, false},
      {"full screen", PageMedia{}, {}, true, true, false},
  };
  for (const auto& c : cases) {
    FakeOfferWindow window;
    auto front = window.f.addLoaded("A", "https://front.example/");
    auto back = window.f.addLoaded("A", "https://back.example/");
    window.f.model.setActiveTab(front->id);
    auto page = answerMedia(*back, c.media, c.playback);
    back->isFullScreen.set(c.fullScreen);
    // The active tab is never asked: it is not offered anyway.
    auto frontPage = answerMedia(*front, PageMedia{}, {MediaPlayback::playing});

    // In the row that never answers, this returns once the asker has given up, since that page
    // sleeps for an hour.
    const auto candidates = gatheredCandidates({&window});
    ASSERT_EQ(candidates.size(), 2u) << c.name;
    EXPECT_EQ(candidates[1].isInUse, c.inUse) << c.name;
    EXPECT_EQ(page->asked, c.asked ? 1 : 0) << c.name;
    EXPECT_TRUE(candidates[0].isActive) << c.name;
    // The front page would answer `playing`, so false here fits with its never having been asked.
    EXPECT_FALSE(candidates[0].isInUse) << c.name;
    EXPECT_EQ(frontPage->asked, 0) << c.name;
  }
}

TEST(OfferCandidates, WithNoPageToAskTheCandidatesComeAtOnce) {
  FakeOfferWindow window;
  auto front = window.f.addLoaded("A", "https://front.example/");
  auto resting = window.f.addResting("A", "https://r.example/");
  window.f.model.setActiveTab(front->id);
  std::optional<std::vector<OfferCandidate>> gathered;
  gatherCandidates({&window}, askEveryPage,
                   [&](std::vector<OfferCandidate> candidates) { gathered = std::move(candidates); });
  // The main loop has not been turned since the call, so the callback must have run inside
  // `gatherCandidates`.
  ASSERT_TRUE(gathered.has_value());
  ASSERT_EQ(gathered->size(), 2u);
  EXPECT_EQ((*gathered)[1].id, resting->id);
}

TEST(OfferCandidates, EveryWindowsPinnedCopiesThenItsNestsInOrderWithTheOtherNestsFrontTabsInTheBackground) {
  FakeOfferWindow first;
  auto a = first.f.addLoaded("A", "https://a.example/");
  auto resting = first.f.addResting("A", "https://r.example/");
  auto otherFront = first.f.addLoaded("B", "https://b.example/");
  first.f.model.setActiveTabInNest("B", otherFront->id);
  first.f.model.setActiveTab(a->id);
  auto pinned = first.f.model.makeTab();
  first.f.model.setPinnedCopies({pinned});
  // Skips 100 ids, so that the tabs of the two windows can be told apart by id.
  FakeOfferWindow second(100);
  auto c = second.f.addLoaded("A", "https://c.example/");
  second.f.model.setActiveTab(c->id);
  // `otherFront` is awake and in the background, so it is asked; the quiet answer is what its
  // `isInUse` check below rests on.
  for (const auto& tab : {otherFront, c}) answerMedia(*tab, PageMedia{});

  const auto candidates = gatheredCandidates({&first, &second});
  std::vector<std::uint64_t> ids;
  for (const auto& candidate : candidates) ids.push_back(candidate.id);
  // The first window's pinned copy, then its Nest A with two tabs, then its Nest B, and after
  // these the second window.
  EXPECT_EQ(ids, (std::vector<std::uint64_t>{pinned->id, a->id, resting->id, otherFront->id, c->id}));
  // The pinned copy has no page; the resting tab is not asked and is not in use.
  EXPECT_FALSE(candidates[0].hasPage);
  EXPECT_EQ(candidates[2].rest, TabRest::resting);
  EXPECT_FALSE(candidates[2].isInUse);
  // The front tab of a Nest that is not on screen is a background tab that may be offered.
  EXPECT_FALSE(candidates[3].isActive);
  EXPECT_FALSE(candidates[3].isInUse);
  EXPECT_TRUE(candidates[4].isActive);
  // Counted over both windows: `resting` in the first is the one tab at rest.
  EXPECT_EQ(restingTabCount({&first, &second}), 1);
}

}  // namespace
}  // namespace velmora::memory
