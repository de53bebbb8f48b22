#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/browser/PageMedia.hpp"
#include "shell/browser/PageNavigator.hpp"

namespace velmora::memory {

// How long the pages of one sample have, all together, to say whether they play media.
inline constexpr std::chrono::milliseconds mediaLimit{250};

// One possibly absent answer per page asked, in the order asked; absent: no answer in time.
using MediaAnswers = std::vector<std::optional<browser::MediaPlayback>>;

// Asks the pages together whether they play media and answers once, on the main thread: when the
// last page has answered or when `limit` has passed since the last page was asked, whichever comes
// first; a page that has not
// answered by then has no answer, and its later answer is ignored. No pages: answers at once.
void askMediaPlayback(std::vector<std::shared_ptr<browser::PageNavigator>> pages, std::chrono::milliseconds limit,
                      std::function<void(MediaAnswers)> done);

}  // namespace velmora::memory
