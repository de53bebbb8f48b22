#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Sleep.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/memory/offers/OfferCandidates.hpp"
#include "shell/memory/offers/OfferWindow.hpp"

namespace velmora::memory {

// What a test page's media elements answer: an answer at once, or none ever.
struct Playback {
  std::optional<browser::MediaPlayback> answer = browser::MediaPlayback::none;
  static Playback never() { return Playback{std::nullopt}; }
};

// A page whose answers the test sets: what it captures or sounds (none: it cannot tell), and what
// its media elements answer when asked.
class MediaPage : public browser::testing::FakeNavigator {
 public:
  explicit MediaPage(std::optional<browser::PageMedia> media, Playback playback = {})
      : FakeNavigator(nullptr), media_(media), playback_(playback) {}
  std::optional<browser::PageMedia> media() const override { return media_; }
  base::Task<std::optional<browser::MediaPlayback>> mediaPlayback() override {
    ++asked;
    // A page that never answers: its asker gives up long before.
    if (!playback_.answer) co_await base::sleepFor(std::chrono::hours(1));
    co_return playback_.answer;
  }
  int asked = 0;

 private:
  std::optional<browser::PageMedia> media_;
  Playback playback_;
};

inline std::shared_ptr<MediaPage> answerMedia(browser::Tab& tab, std::optional<browser::PageMedia> media,
                                              Playback playback = {}) {
  auto page = std::make_shared<MediaPage>(media, playback);
  tab.setNavigator(page);
  return page;
}

// A pick of every page still unasked.
inline std::vector<std::size_t> askEveryPage(const std::vector<OfferCandidate>&,
                                             const std::vector<std::size_t>& unasked) {
  return unasked;
}

// The candidates of the windows, the main loop turned until they are handed on.
inline std::vector<OfferCandidate> gatheredCandidates(const std::vector<OfferWindow*>& windows) {
  std::optional<std::vector<OfferCandidate>> gathered;
  gatherCandidates(windows, askEveryPage,
                   [&](std::vector<OfferCandidate> candidates) { gathered = std::move(candidates); });
  if (!base::testing::turnUntil([&] { return gathered.has_value(); })) ADD_FAILURE() << "the candidates never came";
  return gathered.value_or(std::vector<OfferCandidate>{});
}

// A window over a real model with a recording fake page host; rests wait until the test answers.
class FakeOfferWindow final : public OfferWindow {
 public:
  // The application shares one tab counter among its windows; a test window starts its ids past
  // `skipped` instead, so two windows never hold the same id.
  explicit FakeOfferWindow(int skipped = 0) {
    for (int i = 0; i < skipped; ++i) f.counters->nextTabId();
  }

  browser::testing::ModelFixture f;
  std::vector<std::string> calls;
  std::vector<std::function<void(bool)>> pendingRests;

  browser::BrowserModel& model() override { return f.model; }
  void rest(browser::TabId tab, browser::RestWhen when, std::function<void(bool)> done) override {
    calls.push_back("rest " + std::to_string(tab) + (when == browser::RestWhen::unlessActive ? " unlessActive" : ""));
    pendingRests.push_back(std::move(done));
  }
  void takeSample(const std::optional<MemoryFigures>& figures, int restingTabs) override {
    calls.push_back("sample " + (figures ? figures->total : std::string("none")) + " resting " +
                    std::to_string(restingTabs));
  }
  void showOffer(const RestOffers::Display& display) override {
    calls.push_back(std::string("show ") + (display.offer ? display.offer->restTitle() : "nothing"));
  }
  // Answers the oldest waiting rest.
  void finishRest(bool rested) {
    auto done = std::move(pendingRests.front());
    pendingRests.erase(pendingRests.begin());
    done(rested);
  }
};

}  // namespace velmora::memory
