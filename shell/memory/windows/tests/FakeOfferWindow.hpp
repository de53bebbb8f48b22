#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/memory/windows/OfferWindow.hpp"

namespace velmora::memory {

// A page whose media answer the test sets; none: the page cannot tell.
class MediaPage : public browser::testing::FakeNavigator {
 public:
  explicit MediaPage(std::optional<browser::PageMedia> answer) : FakeNavigator(nullptr), answer_(answer) {}
  std::optional<browser::PageMedia> media() const override { return answer_; }

 private:
  std::optional<browser::PageMedia> answer_;
};

inline void answerMedia(browser::Tab& tab, std::optional<browser::PageMedia> answer) {
  tab.setNavigator(std::make_shared<MediaPage>(answer));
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
