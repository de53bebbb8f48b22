/*
 * Runs each rest as a task under the window's lifetime; if the task is dropped, its RestAnswer
 * still answers the caller. Samples and offer displays are stored first, then reach the meter.
 * Last come the tab model for samples and onShowOffer for displays.
 */
#include "shell/memory/offers/ModelOfferWindow.hpp"

#include <glibmm/main.h>

#include <unordered_map>

namespace velmora::memory {
namespace {

// Answers a rest exactly once: with its outcome, or with false a turn after the rest was dropped
// because its window went.
class RestAnswer {
 public:
  explicit RestAnswer(std::function<void(bool)> done) : done_(std::move(done)) {}
  // Emptied explicitly, since a moved-from std::function may still hold its callback, and its
  // destructor would then answer false too.
  RestAnswer(RestAnswer&& other) noexcept : done_(std::exchange(other.done_, nullptr)) {}
  RestAnswer& operator=(RestAnswer&&) = delete;
  ~RestAnswer() {
    // Still set only if no outcome was given. The idle turn keeps the caller's code out of the
    // window's teardown.
    if (done_) Glib::signal_idle().connect_once([done = std::move(done_)] { done(false); });
  }
  void operator()(bool rested) { std::exchange(done_, nullptr)(rested); }

 private:
  std::function<void(bool)> done_;
};

base::Task<void> restAndAnswer(ModelOfferWindow::Rest rest, browser::TabId tab, browser::RestWhen when,
                               RestAnswer answer) {
  const bool rested = co_await rest(tab, when);
  answer(rested);
}

}  // namespace

void ModelOfferWindow::rest(browser::TabId tab, browser::RestWhen when, std::function<void(bool)> done) {
  base::spawn(restAndAnswer(rest_, tab, when, RestAnswer(std::move(done))), lifetime_);
}

void ModelOfferWindow::takeSample(const std::optional<MemoryFigures>& figures, int restingTabs) {
  figures_ = figures;
  restingTabs_ = restingTabs;
  meter.update(figures, restingTabs);
  // Without figures both maps stay empty, and the model is still handed them.
  std::unordered_map<browser::TabId, std::string> texts;
  std::unordered_map<browser::TabId, std::uint64_t> bytes;
  if (figures) {
    texts.insert(figures->tabs.begin(), figures->tabs.end());
    bytes.insert(figures->bytes.tabs.begin(), figures->bytes.tabs.end());
  }
  model_.applyMemoryFigures(texts, bytes);
}

void ModelOfferWindow::showOffer(const RestOffers::Display& display) {
  offer.set(display);
  meter.showOffer(display);
  onShowOffer(display);
}

}  // namespace velmora::memory
