/*
 * Turns the tabs of all windows into the candidates a rest offer is chosen from, and counts those
 * already resting. `gatherCandidates` asks `pageInUse` only about awake background tabs with a
 * live page.
 */
#include "shell/memory/windows/OfferCandidates.hpp"

namespace velmora::memory {

// Full screen and capture decide at once. Otherwise `playback` stays empty if there is no
// navigator or no media answer, and `mediaInUse` counts that unknown as in use; a page that
// answers without audio gives `none`, which does not.
bool pageInUse(const browser::Tab& tab) {
  if (tab.isFullScreen.peek()) return true;
  const auto& page = tab.navigator();
  const auto media = page ? page->media() : std::nullopt;
  if (media && media->captures()) return true;
  std::optional<MediaPlayback> playback;
  if (media) playback = media->playsAudio ? MediaPlayback::playing : MediaPlayback::none;
  return mediaInUse(playback);
}

std::vector<OfferCandidate> gatherCandidates(const std::vector<OfferWindow*>& windows) {
  std::vector<OfferCandidate> candidates;
  for (OfferWindow* window : windows) {
    const browser::BrowserModel& model = window->model();
    // The active tabs of the Nests not on screen are background tabs.
    const auto active = model.activeTabID();
    for (const auto& tab : model.allTabs()) {
      OfferCandidate candidate;
      candidate.id = tab->id;
      candidate.hasPage = tab->hasLivePage();
      candidate.rest = browser::coreRest(tab->restState.peek());
      // Compared with this window's own active tab, so each window can contribute one active
      // candidate.
      candidate.isActive = active == tab->id;
      candidate.lastFront = tab->lastFront;
      // Only the pages that could be offered are asked.
      candidate.isInUse = candidate.hasPage && !candidate.isActive &&
                          tab->restState.peek() == browser::RestState::awake && tab->navigator() != nullptr &&
                          pageInUse(*tab);
      candidates.push_back(candidate);
    }
  }
  return candidates;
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
