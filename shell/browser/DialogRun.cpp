/*
 * Chooses the run a new dialog counts in: by page first, then by site and time.
 */
#include "shell/browser/DialogRun.hpp"

namespace velmora::browser {

DialogRun dialogRunFor(const std::optional<DialogRun>& previous, const std::string& site, int page,
                       std::chrono::nanoseconds now) {
  if (previous) {
    if (previous->page == page) return *previous;
    // Exactly 10 seconds still joins; a `now` before `lastAt` does not.
    const bool recent = now >= previous->lastAt && now - previous->lastAt <= kDialogRunWindow;
    if (previous->site == site && recent) {
      DialogRun joined = *previous;
      joined.page = page;
      return joined;
    }
  }
  return DialogRun{site, page, 0, false, now};
}

}  // namespace velmora::browser
