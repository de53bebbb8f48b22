/*
 * Turns each memory sample into an offer to rest tabs, and runs the rests the user accepts.
 * `update` gathers the tabs when an offer is wanted or a panel is open; `finishUpdate` then has
 * the core choose among them, moves the notice's phase on and hands over the display. Accepting an
 * offer withdraws it and counts a rest under way, and a quiet period follows once the rest ends.
 * Gathering may finish later, so `answers_` counts the user's answers: an update that finds the
 * count changed drops the offer it worked out.
 */
#include "shell/memory/RestOffers.hpp"

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

velmora_interface::BudgetState budgetState(MeterState state) {
  // The cast carries the bare number over, so both enums must give the same state the same value.
  return static_cast<velmora_interface::BudgetState>(state);
}

bool showing(const velmora_interface::NoticeState& phase) {
  return std::holds_alternative<velmora_interface::NoticeState::Showing>(phase.value);
}

}  // namespace

std::string RestOfferFigures::restTitle() const {
  return tabs.size() == 1 ? "Rest 1 tab" : "Rest " + std::to_string(tabs.size()) + " tabs";
}

bool mediaInUse(std::optional<MediaPlayback> answer) { return !answer || *answer == MediaPlayback::playing; }

std::vector<velmora_interface::TabUse> tabUses(const std::vector<OfferCandidate>& candidates,
                                               const std::map<std::uint64_t, std::uint64_t>& bytes) {
  std::vector<velmora_interface::TabUse> uses;
  uses.reserve(candidates.size());
  for (const auto& c : candidates) {
    auto found = bytes.find(c.id);
    uses.push_back({c.id, c.hasPage, c.rest, c.isActive, c.isInUse, c.lastFront,
                    found == bytes.end() ? std::nullopt : std::optional<std::uint64_t>(found->second)});
  }
  return uses;
}

std::vector<std::size_t> pagesToAsk(const std::vector<OfferCandidate>& candidates,
                                    const std::vector<std::size_t>& unasked, const MemoryFigures* figures,
                                    PanelsOpen panels) {
  if (panels == PanelsOpen::some) return unasked;
  if (figures == nullptr || unasked.empty()) return {};
  // A trial choice with the answers known so far. If the core would take only tab A, only A is
  // asked; should A turn out to be playing, the next round's choice may reach B, and B is asked
  // then. The asking ends when the choice holds no unasked page.
  const auto chosen = core::selectTabsToRest(tabUses(candidates, figures->bytes.tabs), figures->bytes.unassigned,
                                             figures->bytes.total, figures->bytes.budget);
  if (!chosen) return {};
  std::vector<std::size_t> ask;
  for (const std::size_t index : unasked) {
    if (std::ranges::find(chosen->tabs, candidates[index].id) != chosen->tabs.end()) ask.push_back(index);
  }
  return ask;
}

RestOffers::RestOffers(settings::Settings& settings, Gather gather, RestTabs restTabs, Show show)
    : settings_(settings), gather_(std::move(gather)), restTabs_(std::move(restTabs)), show_(std::move(show)) {}

void RestOffers::update(const std::optional<MemoryFigures>& figures, ReadKind kind, Updated done) {
  const std::uint64_t answerMark = answers_;
  // Taken before the countdown: with `quietLeft_` at 2, the next two timed samples see 2 and 1 and
  // want no offer, and the third sees 0. Reads of another kind are quiet too but use none of it
  // up.
  const int quiet = quietLeft_;
  if (quiet >= 1 && kind == ReadKind::timed) --quietLeft_;
  const bool wanted = figures && quiet <= 0 && figures->meter.state != MeterState::under && restsUnderWay_ == 0;

  if (!wanted && openPanels_.empty()) {
    // Without a gathering there are no candidates, which `finishUpdate` accepts only because
    // `wanted` is false here.
    finishUpdate(figures, false, answerMark, std::nullopt, done);
    return;
  }
  auto which = [this, alive = lifetime_.token(), figures, wanted](const std::vector<OfferCandidate>& candidates,
                                                                  const std::vector<std::size_t>& unasked) {
    if (alive.expired()) return std::vector<std::size_t>{};
    // The pointer leads into the closure's own copy of the figures, so it holds however late a
    // round is asked. The panels are looked up afresh each round.
    return pagesToAsk(candidates, unasked, wanted ? &*figures : nullptr,
                      openPanels_.empty() ? PanelsOpen::none : PanelsOpen::some);
  };
  gather_(std::move(which), [this, alive = lifetime_.token(), figures, wanted, answerMark,
                             done = std::move(done)](std::vector<OfferCandidate> candidates) {
    if (alive.expired()) return;
    finishUpdate(figures, wanted, answerMark, std::move(candidates), done);
  });
}

bool RestOffers::followsEverySample() const {
  return quietLeft_ > 0 || restsUnderWay_ > 0 || !openPanels_.empty() || offer_ || !figures_ ||
         figures_->meter.state != MeterState::under;
}

// What follows the gathering reads the fields afresh: the user may have answered, a rest may have
// begun or a panel opened or closed while the pages were asked.
void RestOffers::finishUpdate(const std::optional<MemoryFigures>& figures, bool wanted, std::uint64_t answerMark,
                              std::optional<std::vector<OfferCandidate>> candidates, const Updated& done) {
  std::optional<RestOfferFigures> fresh;
  if (wanted) {
    auto chosen = core::selectTabsToRest(tabUses(*candidates, figures->bytes.tabs), figures->bytes.unassigned,
                                         figures->bytes.total, figures->bytes.budget);
    if (chosen) fresh = RestOfferFigures{chosen->tabs, chosen->freesFigure};
  }
  // The user answered, or a rest began, while this sample was worked out.
  if (answers_ != answerMark || restsUnderWay_ > 0) fresh.reset();

  // While a view holds a standing offer it stays as it was, even if this sample found another or
  // none. Lost figures withdraw it all the same.
  if (!(!holders_.empty() && offer_ && figures)) offer_ = figures ? fresh : std::nullopt;
  figures_ = figures;

  bool mayShow = false;
  if (figures) {
    phase_ = core::budgetNotice(phase_, budgetState(figures->meter.state), figures->bytes.total, figures->bytes.budget,
                                offer_.has_value(), false);
    mayShow = showing(phase_) && offer_ && settings_.budgetNotice.peek();
  } else if (showing(phase_)) {
    // With no figures the core cannot be asked, so a showing notice is put back to ready here; any
    // other phase is kept.
    phase_ = velmora_interface::NoticeState{velmora_interface::NoticeState::Ready{}};
  }
  display_ = Display{offer_, mayShow, openPanels_.empty() ? std::nullopt : std::move(candidates)};
  done(display_);
}

void RestOffers::restOffered() {
  if (!offer_ || !figures_ || restsUnderWay_ != 0) return;
  ++answers_;
  phase_ = core::budgetNotice(phase_, budgetState(figures_->meter.state), figures_->bytes.total, figures_->bytes.budget,
                              true, true);
  // Moving from the optional leaves it engaged, so it is reset as well; otherwise an emptied offer
  // would still count as standing.
  RestOfferFigures taken = std::move(*offer_);
  offer_.reset();
  ++restsUnderWay_;
  show(Display{});
  const std::size_t offered = taken.tabs.size();
  restTabs_(taken.tabs, [this, offered, frees = taken.frees](std::size_t rested) {
    --restsUnderWay_;
    quietLeft_ = 2;
    if (rested == offered)
      log::memory.info("rest offer: rested {} tabs, ≈ {}", rested, frees);
    else
      log::memory.info("rest offer: rested {} of {} tabs, ≈ {} offered", rested, offered, frees);
  });
}

void RestOffers::notNow() {
  if (!figures_ || !showing(phase_)) return;
  ++answers_;
  phase_ = core::budgetNotice(phase_, budgetState(figures_->meter.state), figures_->bytes.total, figures_->bytes.budget,
                              offer_.has_value(), true);
  // Only the notice goes: the offer and the candidates stay on display, and no quiet period
  // starts.
  show(Display{offer_, false, display_.candidates});
  log::memory.info("rest offer: not now");
}

bool RestOffers::restTab(std::uint64_t tab) {
  auto work = findRest(tab);
  if (!work) return false;
  beginRest(std::move(*work), [](std::size_t rested) {
    log::memory.info("memory panel: rested {} {}", rested, rested == 1 ? "tab" : "tabs");
  });
  return true;
}

void RestOffers::restPanelOffer(const RestOfferFigures& offer) {
  const std::size_t offered = offer.tabs.size();
  // The tabs and the figure are copied because `offer` may refer to `offer_` itself, which
  // `beginRest` clears before the work runs.
  beginRest([this, tabs = offer.tabs](std::function<void(std::size_t)> done) { restTabs_(tabs, std::move(done)); },
            [offered, frees = offer.frees](std::size_t rested) {
              if (rested == offered)
                log::memory.info("memory panel: rested {} tabs, ≈ {}", rested, frees);
              else
                log::memory.info("memory panel: rested {} of {} tabs, ≈ {} offered", rested, offered, frees);
            });
}

void RestOffers::beginRest(Work work, std::function<void(std::size_t)> completion) {
  if (figures_ && showing(phase_)) {
    ++answers_;
    phase_ = core::budgetNotice(phase_, budgetState(figures_->meter.state), figures_->bytes.total,
                                figures_->bytes.budget, true, true);
  }
  offer_.reset();
  ++restsUnderWay_;
  // The last candidates are kept so that an open panel does not lose its rows while the rest runs.
  show(Display{std::nullopt, false, display_.candidates});
  work([this, completion = std::move(completion)](std::size_t rested) {
    // The count and the quiet period are settled before `onReadNow`, so a sample it brings already
    // finds this rest ended and makes no new offer.
    --restsUnderWay_;
    quietLeft_ = 2;
    completion(rested);
    onReadNow();
  });
}

void RestOffers::show(Display display) {
  // Stored before the callback, so that `display()` already agrees with what the windows are told.
  display_ = std::move(display);
  show_(display_);
}

}  // namespace velmora::memory
