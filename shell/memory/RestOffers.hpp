#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "interface/types/MemoryRecords.hpp"
#include "interface/types/TabRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/browser/PageMedia.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/MemorySampler.hpp"

namespace velmora::settings {
class Settings;
}

namespace velmora::memory {

// An offer to rest tabs: the tabs, in the core's order, and what resting them would free.
struct RestOfferFigures {
  std::vector<std::uint64_t> tabs;
  std::string frees;
  bool operator==(const RestOfferFigures&) const = default;

  // The title of every control that rests the offer: "Rest 1 tab", "Rest 2 tabs".
  std::string restTitle() const;
};

// One tab as the offers present it to the core.
struct OfferCandidate {
  std::uint64_t id = 0;
  bool hasPage = false;
  velmora_interface::TabRest rest = velmora_interface::TabRest::awake;
  bool isActive = false;
  bool isInUse = false;
  std::uint64_t lastFront = 0;
  bool operator==(const OfferCandidate&) const = default;
};

// A web view's answer to the media question.
using MediaPlayback = browser::MediaPlayback;

// Whether a tab counts as in use by its media: playing, or no answer within the time limit.
bool mediaInUse(std::optional<MediaPlayback> answer);

// The core's tab list for a rest selection: a candidate the bytes map lacks gets no bytes, not 0.
std::vector<velmora_interface::TabUse> tabUses(const std::vector<OfferCandidate>& candidates,
                                               const std::map<std::uint64_t, std::uint64_t>& bytes);

// Whether the memory panel is open in some window: it shows every tab's use.
enum class PanelsOpen { none, some };

// The pages whose media answer can change what is offered: every page still unasked while a
// memory panel is open; otherwise, when an offer is wanted (`figures`), those of the tabs the core
// would take if none of the unasked pages played media. The core takes tabs least recently in
// front first and stops once enough would be freed, so a page beyond that point is never offered
// whatever it answers, and asking it would only wake its web process.
std::vector<std::size_t> pagesToAsk(const std::vector<OfferCandidate>& candidates,
                                    const std::vector<std::size_t>& unasked, const MemoryFigures* figures,
                                    PanelsOpen panels);

// Decides after each sample whether to offer resting background tabs and whether the near-budget
// notice may show, and carries out the rests the user accepts. Main thread only.
class RestOffers {
 public:
  struct Display {
    std::optional<RestOfferFigures> offer;
    bool showsNotice = false;
    std::optional<std::vector<OfferCandidate>> candidates;
    bool operator==(const Display&) const = default;
  };
  // Picks, among the candidates whose pages are still to be asked the media question (their
  // indexes), the ones to ask now; a pick of none ends the asking.
  using AskWhich = std::function<std::vector<std::size_t>(const std::vector<OfferCandidate>& candidates,
                                                          const std::vector<std::size_t>& unasked)>;
  // Every open window's tabs as candidates, handed on once the pages picked answered the media
  // question (at most 0.25 s a round); a page never picked counts as not in use.
  using Gather = std::function<void(AskWhich which, std::function<void(std::vector<OfferCandidate>)> done)>;
  using Updated = std::function<void(const Display&)>;
  // Rests the tabs one at a time, each only when it may rest in the background, and answers how
  // many rested.
  using RestTabs = std::function<void(std::vector<std::uint64_t> tabs, std::function<void(std::size_t rested)> done)>;
  using Show = std::function<void(const Display&)>;
  // A rest chosen in the memory panel: rests, then answers how many tabs rested.
  using Work = std::function<void(std::function<void(std::size_t rested)> done)>;
  // The work of resting this one tab in the first window that holds it; none when no window does.
  using FindRest = std::function<std::optional<Work>(std::uint64_t tab)>;

  RestOffers(settings::Settings& settings, Gather gather, RestTabs restTabs, Show show);

  std::function<void()> onReadNow = [] {};
  // Reaches the window of a tab rested from the memory panel; until set, no window holds any tab.
  FindRest findRest = [](std::uint64_t) { return std::optional<Work>(); };

  // After each sample: hands `done` the display every window is to show, once the pages have told
  // whether they play media (at once when no page is asked). Nothing is handed on when this object
  // is gone by then.
  void update(const std::optional<MemoryFigures>& figures, ReadKind kind, Updated done);
  // Rests the tabs of the current offer.
  void restOffered();
  // The user declined the offer on the notice.
  void notNow();
  // The memory panel's Rest button of one row: answers whether a window holds the tab (and so a
  // rest began).
  bool restTab(std::uint64_t tab);
  // The memory panel's offer row.
  void restPanelOffer(const RestOfferFigures& offer);
  // The common start of a rest chosen in the memory panel: an answer to a showing notice, the
  // offer withdrawn while it runs; when it ends, the quiet period and a fresh sample.
  void beginRest(Work work, std::function<void(std::size_t rested)> completion);

  // A view that holds the offer unchanged between samples (pointer over it, focus in it).
  void hold(const void* holder) { holders_.insert(holder); }
  void release(const void* holder) { holders_.erase(holder); }
  bool isHeld() const { return !holders_.empty(); }
  void panelOpened(const void* window) { openPanels_.insert(window); }
  void panelClosed(const void* window) { openPanels_.erase(window); }

  // Whether a sample the same as the last one still changes anything here: while the quiet after an
  // answer counts samples down, a rest runs, a memory panel shows the pages, an offer stands, or the
  // figures are not under the budget (the pages are asked again at every sample then).
  bool followsEverySample() const;

  const std::optional<RestOfferFigures>& offer() const { return offer_; }
  const velmora_interface::NoticeState& phase() const { return phase_; }
  const Display& display() const { return display_; }

 private:
  void show(Display display);
  void finishUpdate(const std::optional<MemoryFigures>& figures, bool wanted, std::uint64_t answerMark,
                    std::optional<std::vector<OfferCandidate>> candidates, const Updated& done);

  settings::Settings& settings_;
  Gather gather_;
  RestTabs restTabs_;
  Show show_;
  velmora_interface::NoticeState phase_{velmora_interface::NoticeState::Ready{}};
  std::optional<RestOfferFigures> offer_;
  std::optional<MemoryFigures> figures_;
  int quietLeft_ = 0;
  int restsUnderWay_ = 0;
  std::set<const void*> openPanels_;
  std::set<const void*> holders_;
  std::uint64_t answers_ = 0;
  Display display_;
  // Declared last: answers that arrive after this object is gone find it expired.
  base::Lifetime lifetime_;
};

}  // namespace velmora::memory
