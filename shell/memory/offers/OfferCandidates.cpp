#include "shell/memory/offers/OfferCandidates.hpp"

#include <memory>

#include "shell/memory/offers/MediaQuestion.hpp"

namespace velmora::memory {

PageUse pageUseAtOnce(const browser::Tab& tab) {
  if (tab.isFullScreen.peek()) return PageUse::inUse;
  const auto& page = tab.navigator();
  const auto media = page ? page->media() : std::nullopt;
  if (media && media->captures()) return PageUse::inUse;
  // Sound made by script alone has no media element to ask, so the engine's audio state counts too.
  if (media && media->playsAudio) return PageUse::inUse;
  return PageUse::ask;
}

void gatherCandidates(const std::vector<OfferWindow*>& windows, std::function<void(std::vector<OfferCandidate>)> done) {
  std::vector<OfferCandidate> candidates;
  // The pages to ask, each with the index of its candidate.
  std::vector<std::shared_ptr<browser::PageNavigator>> pages;
  std::vector<std::size_t> asked;
  for (OfferWindow* window : windows) {
    const browser::BrowserModel& model = window->model();
    // The active tabs of the Nests not on screen are background tabs.
    const auto active = model.activeTabID();
    for (const auto& tab : model.allTabs()) {
      OfferCandidate candidate;
      candidate.id = tab->id;
      candidate.hasPage = tab->hasLivePage();
      candidate.rest = browser::coreRest(tab->restState.peek());
      candidate.isActive = active == tab->id;
      candidate.lastFront = tab->lastFront;
      // Only the pages that could be offered are asked.
      if (candidate.hasPage && !candidate.isActive && tab->restState.peek() == browser::RestState::awake &&
          tab->navigator() != nullptr) {
        if (pageUseAtOnce(*tab) == PageUse::inUse) {
          candidate.isInUse = true;
        } else {
          pages.push_back(tab->navigator());
          asked.push_back(candidates.size());
        }
      }
      candidates.push_back(candidate);
    }
  }
  askMediaPlayback(std::move(pages), mediaLimit,
                   [candidates = std::move(candidates), asked = std::move(asked),
                    done = std::move(done)](MediaAnswers answers) mutable {
                     for (std::size_t i = 0; i < asked.size(); ++i)
                       candidates[asked[i]].isInUse = mediaInUse(answers[i]);
                     done(std::move(candidates));
                   });
}

int restingTabCount(const std::vector<OfferWindow*>& windows) {
  int resting = 0;
  for (OfferWindow* window : windows) {
    for (const auto& tab : window->model().allTabs())
      if (tab->restState.peek() == browser::RestState::resting) ++resting;
  }
  return resting;
}

}  // namespace velmora::memory
