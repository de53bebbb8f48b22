#pragma once

#include <functional>
#include <vector>

#include "shell/browser/Tab.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/offers/OfferWindow.hpp"

namespace velmora::memory {

// What a background tab's page tells at once: in use when it captures (camera, microphone or
// screen, muted too), shows full screen or plays sound; otherwise its media elements must be asked.
enum class PageUse { inUse, ask };
PageUse pageUseAtOnce(const browser::Tab& tab);

// Every window's tabs as candidates for a rest, in window order. The pages of awake background
// tabs that are not in use at once may be asked whether they play media (silent and muted video
// too): in rounds, each asking together the pages `which` picks, until it picks none. An asked
// page counts as in use when it plays, or when it has not answered within `mediaLimit`. Answers
// on the main thread, at once when no page is picked.
void gatherCandidates(const std::vector<OfferWindow*>& windows, RestOffers::AskWhich which,
                      std::function<void(std::vector<OfferCandidate>)> done);

// The resting tabs of every window.
int restingTabCount(const std::vector<OfferWindow*>& windows);

}  // namespace velmora::memory
