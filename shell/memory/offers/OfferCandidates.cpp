#include "shell/memory/offers/OfferCandidates.hpp"

#include <map>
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

namespace {

// One gathering: the candidates, the pages not asked yet by the index of their candidate, and who
// picks and who waits.
struct Gathering {
  std::vector<OfferCandidate> candidates;
  std::map<std::size_t, std::shared_ptr<browser::PageNavigator>> unasked;
  RestOffers::AskWhich which;
  std::function<void(std::vector<OfferCandidate>)> done;
};

void askRound(std::shared_ptr<Gathering> gathering) {
  std::vector<std::size_t> unasked;
  for (const auto& entry : gathering->unasked) unasked.push_back(entry.first);
  std::vector<std::size_t> picked;
  std::vector<std::shared_ptr<browser::PageNavigator>> pages;
  // Only pages not asked yet are asked, so the rounds end.
  for (const std::size_t index : gathering->which(gathering->candidates, unasked)) {
    const auto page = gathering->unasked.find(index);
    if (page == gathering->unasked.end()) continue;
    picked.push_back(index);
    pages.push_back(std::move(page->second));
    gathering->unasked.erase(page);
  }
  if (pages.empty()) {
    auto done = std::move(gathering->done);
    done(std::move(gathering->candidates));
    return;
  }
  askMediaPlayback(std::move(pages), mediaLimit, [gathering, picked = std::move(picked)](MediaAnswers answers) mutable {
    for (std::size_t i = 0; i < picked.size(); ++i) gathering->candidates[picked[i]].isInUse = mediaInUse(answers[i]);
    askRound(std::move(gathering));
  });
}

}  // namespace

void gatherCandidates(const std::vector<OfferWindow*>& windows, RestOffers::AskWhich which,
                      std::function<void(std::vector<OfferCandidate>)> done) {
  auto gathering = std::make_shared<Gathering>();
  gathering->which = std::move(which);
  gathering->done = std::move(done);
  std::vector<OfferCandidate>& candidates = gathering->candidates;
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
      // Only the pages that could be offered may be asked.
      if (candidate.hasPage && !candidate.isActive && tab->restState.peek() == browser::RestState::awake &&
          tab->navigator() != nullptr) {
        if (pageUseAtOnce(*tab) == PageUse::inUse) {
          candidate.isInUse = true;
        } else {
          gathering->unasked.emplace(candidates.size(), tab->navigator());
        }
      }
      candidates.push_back(candidate);
    }
  }
  askRound(std::move(gathering));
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
