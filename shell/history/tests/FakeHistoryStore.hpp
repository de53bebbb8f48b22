/*
 * Stands in for both the reading and the writing side of history storage, so a test can see what
 * was asked and choose what comes back. Page and recent reads each add a slot to a deque and
 * suspend on it until answer() fills it. Removals, clears and prunes finish with the preset
 * removeAnswer or countAnswer instead. A test lets the read reach the store with settle() before
 * it answers.
 */
#pragma once

#include <glib.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Completion.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/HistoryReading.hpp"
#include "shell/storage/HistoryWriting.hpp"

namespace velmora::history::testing {

// A store stand-in whose reads wait until the test answers them, in order of arrival.
class FakeHistoryStore final : public HistoryReading, public HistoryWriting {
 public:
  struct Visit {
    std::string url;
    StorageDate visited;
    std::optional<std::string> nestId;
    friend bool operator==(const Visit&, const Visit&) = default;
  };
  struct PageRead {
    std::string words;
    std::vector<StorageDate> dayStarts;
    StorageDate fromDay;
    StorageDate oldest;
  };

  template <class T>
  struct Pending {
    std::optional<T> value;
    base::Completion done;
  };

  bool isOpen() const override { return true; }

  base::Task<StorageAnswer<storage::HistoryPage>> historyPage(std::string words, std::vector<StorageDate> dayStarts,
                                                              StorageDate fromDay, StorageDate oldest) override {
    pageReads.push_back(PageRead{std::move(words), std::move(dayStarts), fromDay, oldest});
    co_return co_await waitFor(pageAnswers);
  }
  base::Task<StorageAnswer<std::vector<velmora_interface::RecentPage>>> recentPages() override {
    ++recentReads;
    co_return co_await waitFor(recentAnswers);
  }
  base::Task<StorageAnswer<void>> removeHistoryItem(std::string url) override {
    removed.push_back(std::move(url));
    co_return removeAnswer;
  }
  // Shares countAnswer with pruneHistory, but leaves no record of the call or its cutoff.
  base::Task<StorageAnswer<std::uint64_t>> clearHistory(std::optional<StorageDate>) override { co_return countAnswer; }
  base::Task<StorageAnswer<std::uint64_t>> pruneHistory(StorageDate before) override {
    prunes.push_back(before);
    co_return countAnswer;
  }

  void recordVisit(std::string url, StorageDate visited, std::optional<std::string> nestId) override {
    visits.push_back(Visit{std::move(url), visited, std::move(nestId)});
  }
  void setTitle(std::string url, std::string title) override { titles.emplace_back(std::move(url), std::move(title)); }

  // Answers the oldest waiting read of that kind and lets its task go on.
  template <class T>
  void answer(std::deque<Pending<T>>& answers, T value) {
    // Answered slots stay in the deque, so the scan passes over them: with slot 0 answered and
    // slot 1 waiting, the value goes to slot 1. If nothing waits, the value is dropped and only
    // the main loop turns.
    for (auto& slot : answers) {
      if (!slot.value) {
        // The value must be in place before finish(), since waitFor dereferences it unchecked once
        // it resumes.
        slot.value = std::move(value);
        slot.done.finish();
        break;
      }
    }
    settle();
  }
  static void settle() {
    // Each turn returns at once when nothing is ready, and the fixed bound ends the loop even if a
    // source keeps making itself ready again.
    for (int turn = 0; turn < 20; ++turn) g_main_context_iteration(nullptr, FALSE);
  }

  std::vector<PageRead> pageReads;
  int recentReads = 0;
  std::deque<Pending<StorageAnswer<storage::HistoryPage>>> pageAnswers;
  std::deque<Pending<StorageAnswer<std::vector<velmora_interface::RecentPage>>>> recentAnswers;
  std::vector<std::string> removed;
  std::vector<StorageDate> prunes;
  StorageAnswer<void> removeAnswer{};
  StorageAnswer<std::uint64_t> countAnswer{0};
  std::vector<Visit> visits;
  std::vector<std::pair<std::string, std::string>> titles;

 private:
  // Waits for its own slot's answer; slots live in a deque, so their addresses stay put.
  template <class T>
  static base::Task<T> waitFor(std::deque<Pending<T>>& answers) {
    answers.emplace_back();
    Pending<T>* slot = &answers.back();
    base::Completion done = slot->done;
    co_await done;
    // Moving the content out leaves the optional engaged, so answer() still counts this slot as
    // taken.
    co_return std::move(*slot->value);
  }
};

}  // namespace velmora::history::testing
