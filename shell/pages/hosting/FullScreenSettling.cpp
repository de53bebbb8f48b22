/*
 * Decides from the given values alone, with no side effects; while the page shows an element, both
 * answers about the window keep their false defaults.
 */
#include "shell/pages/hosting/FullScreenSettling.hpp"

namespace velmora::pages {

FullScreenSettling settleFullScreen(const FullScreenStanding& standing) {
  FullScreenSettling settling;
  if (standing.pageIn != standing.told) settling.tell = standing.pageIn;
  if (standing.pageIn) return settling;
  settling.windowLeaves = standing.windowFull && !standing.windowWasFull;
  settling.stopFollowing = !standing.windowFull && !standing.engineIn;
  return settling;
}

}  // namespace velmora::pages
