#pragma once

#include <vector>

#include "shell/browser/Tab.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/windows/OfferWindow.hpp"

namespace velmora::memory {

// Whether a background tab's page counts as in use: it captures (camera, microphone or screen,
// muted too), shows full screen, plays audio, or cannot answer the question.
bool pageInUse(const browser::Tab& tab);

// Every window's tabs as candidates for a rest, in window order, the media question answered.
std::vector<OfferCandidate> gatherCandidates(const std::vector<OfferWindow*>& windows);

// The resting tabs of every window.
int restingTabCount(const std::vector<OfferWindow*>& windows);

}  // namespace velmora::memory
