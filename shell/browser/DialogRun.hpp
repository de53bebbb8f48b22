#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velmora::browser {

// How long after the last dialog of a run a dialog of the same site, in the same tab, still joins
// it on a new page.
inline constexpr std::chrono::seconds kDialogRunWindow{10};

// The JavaScript dialogs a tab's pages asked for one after another. A run is counted per tab and
// per site, and it goes on across the site's new pages while they follow each other quickly: a
// page that reloads after every dialog is offered the block from its second dialog, and a block the
// user chose holds for the pages that follow.
struct DialogRun {
  // The site key of the pages that asked; empty for pages without a host.
  std::string site;
  // The tab's page (the model's page serial) the run last counted a dialog on.
  int page = 0;
  int count = 0;
  bool blocks = false;
  // When the run last saw a dialog arrive or be answered, on the continuous clock.
  std::chrono::nanoseconds lastAt{};
  friend bool operator==(const DialogRun&, const DialogRun&) = default;
};

// The run that a dialog of `site` arriving on page `page` at `now` joins: the previous run while
// it is the same page, or the same site within the window after the run's last dialog; otherwise a
// new run. The count is not raised and `lastAt` not moved: the caller does both.
DialogRun dialogRunFor(const std::optional<DialogRun>& previous, const std::string& site, int page,
                       std::chrono::nanoseconds now);

}  // namespace velmora::browser
