/*
 * Runs the find-in-page of the active tab. Its state lives in the tab's find field as words, a
 * found flag and a label; no value there means that find is closed. New words and steps both go
 * through searchStep, which asks the page for a match and then for a count, while refreshFind only
 * counts again. After each wait the result is checked against the tab, page, words and page serial
 * it started from, and dropped if one has changed.
 */
#include <algorithm>
#include <limits>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace {

struct Count {
  std::optional<std::uint32_t> place;
  std::uint32_t total = 0;
  bool overLimit = false;
};

// Negative numbers become 0 and larger ones stop at the 32-bit maximum: -3 gives 0, and 5000000000
// gives 4294967295. A missing count gives a total of 0, and a missing place stays missing rather
// than becoming 0.
Count converted(const std::optional<MatchCount>& count) {
  if (!count) return {};
  constexpr std::int64_t most = std::numeric_limits<std::uint32_t>::max();
  Count out;
  if (count->place) out.place = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*count->place, 0, most));
  out.total = static_cast<std::uint32_t>(std::clamp<std::int64_t>(count->total, 0, most));
  out.overLimit = count->overLimit;
  return out;
}

std::optional<std::string> labelFor(bool found, const Count& count) {
  return velmora::core::findLabel(found, count.place, count.total, count.overLimit);
}

}  // namespace

bool BrowserModel::canFindInPage() const {
  auto active = activeTab();
  return active && active->hasPage() && active->restState.get() == RestState::awake && !active->error.get();
}

void BrowserModel::findInPage() {
  if (!canFindInPage()) return;
  auto active = activeTab();
  // A find that is already open keeps its words and result.
  if (!active->find.peek()) active->find.set(FindState{});
}

base::Task<void> BrowserModel::find(std::string words) {
  auto active = activeTab();
  if (!active || !active->find.peek()) co_return;
  const FindState current = *active->find.peek();
  if (words == current.words) co_return;
  // Clearing the words resets the state but leaves find open, and no search is made.
  if (words.empty()) {
    active->find.set(FindState{});
    co_return;
  }
  // The new words are stored before the search because searchStep compares against them: if "ca"
  // is still being searched when "cat" is typed, the answer for "ca" is dropped. The old result
  // stays on show until the new one arrives.
  active->find.set(FindState{words, current.found, current.label});
  co_await searchStep(active, words, FindDirection::forwards);
}

base::Task<void> BrowserModel::findNext() {
  auto active = activeTab();
  if (!active || !active->find.peek() || active->find.peek()->words.empty()) co_return;
  const std::string words = active->find.peek()->words;
  co_await searchStep(active, words, FindDirection::forwards);
}

base::Task<void> BrowserModel::findPrevious() {
  auto active = activeTab();
  if (!active || !active->find.peek() || active->find.peek()->words.empty()) co_return;
  const std::string words = active->find.peek()->words;
  co_await searchStep(active, words, FindDirection::backwards);
}

base::Task<void> BrowserModel::searchStep(TabRef searched, std::string words, FindDirection direction) {
  // Serial and page are read before the first wait, as the later checks need the values the search
  // began with.
  const int serial = requests_.pageSerial(searched->id);
  const auto page = searched->navigator();
  if (!page) co_return;
  // A result belongs only to the same tab, page, words and document it was asked for.
  const auto stillBelongs = [&] {
    const auto& state = searched->find.peek();
    return tab(searched->id) == searched && searched->navigator() == page && state && state->words == words &&
           requests_.pageSerial(searched->id) == serial;
  };
  const bool found = co_await page->find(words, direction);
  if (!stillBelongs()) co_return;
  // A miss needs no count, so its label is made from an empty one.
  if (!found) {
    searched->find.set(FindState{words, false, labelFor(false, Count{})});
    co_return;
  }
  const auto count = co_await page->countMatches(words, static_cast<int>(findCountLimitValue()));
  if (!stillBelongs()) co_return;
  searched->find.set(FindState{words, true, labelFor(true, converted(count))});
}

base::Task<void> BrowserModel::refreshFind() {
  auto active = activeTab();
  if (!active || !active->navigator()) co_return;
  const auto& state = active->find.peek();
  if (!state || !state->found || state->words.empty()) co_return;
  // The words are copied because the tab's find state can be replaced during the wait below; for
  // the same reason it is read again afterwards.
  const std::string words = state->words;
  const int serial = requests_.pageSerial(active->id);
  const auto page = active->navigator();
  const auto count = co_await page->countMatches(words, static_cast<int>(findCountLimitValue()));
  const auto& now = active->find.peek();
  if (tab(active->id) != active || active->navigator() != page || !now || now->words != words ||
      requests_.pageSerial(active->id) != serial) {
    co_return;
  }
  active->find.set(FindState{now->words, now->found, labelFor(true, converted(count))});
}

}  // namespace velmora::browser
