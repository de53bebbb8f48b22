#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/sessions/SessionWindow.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/storage/SessionStoring.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/ToldFailures.hpp"

namespace velmora::sessions::testing {

namespace vi = velmora_interface;
using namespace std::chrono_literals;

// Timers that move only when the test moves a manual clock: each wait resumes once the clock
// has reached its end.
class FakeTimers {
 public:
  base::ManualClock clock;

  SessionSleep sleep() {
    return [this](std::chrono::milliseconds duration) { return wait(*this, duration); };
  }

  // Moves the clock forward, ending the waits that are due in the order of their ends, and runs
  // what they set going.
  void advance(std::chrono::milliseconds step) {
    // Tasks spawned before the call start their waits first.
    base::testing::runPendingTurns();
    const auto end = clock.continuous() + step;
    for (;;) {
      std::shared_ptr<Sleeper> next;
      for (const auto& sleeper : sleepers_) {
        if (sleeper->end <= end && (!next || sleeper->end < next->end)) next = sleeper;
      }
      if (!next) break;
      std::erase(sleepers_, next);
      clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(next->end - clock.continuous()));
      next->done.finish();
      base::testing::runPendingTurns();
    }
    clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(end - clock.continuous()));
    base::testing::runPendingTurns();
  }

  std::size_t waiting() const { return sleepers_.size(); }

 private:
  struct Sleeper {
    std::chrono::nanoseconds end;
    base::Completion done;
  };

  static base::Task<void> wait(FakeTimers& timers, std::chrono::milliseconds duration) {
    auto sleeper = std::make_shared<Sleeper>();
    sleeper->end = timers.clock.continuous() + duration;
    timers.sleepers_.push_back(sleeper);
    co_await sleeper->done;
  }

  std::vector<std::shared_ptr<Sleeper>> sleepers_;
};

// Session storage that records what it is asked. It answers from `stored` and the queued
// failures, or forwards to a real gateway when one is given; `hold` keeps writes waiting.
class RecordingSessionStoring : public SessionStoring {
 public:
  explicit RecordingSessionStoring(SessionStoring* real = nullptr) : real_(real) {}

  std::vector<std::vector<vi::SessionWindowSave>> saves;
  std::vector<SessionUrgency> urgencies;
  int reads = 0;
  int clears = 0;
  std::vector<vi::SessionWindowRecord> stored;
  std::optional<StorageFailure> readFailure;
  // The answers of the next writes and clears, in order; success once empty.
  std::deque<StorageFailure> failures;
  // While set and not finished, writes wait for it.
  std::optional<base::Completion> hold;

  base::Task<StorageAnswer<std::vector<vi::SessionWindowRecord>>> session() override {
    ++reads;
    if (readFailure) co_return std::unexpected(*readFailure);
    if (real_) {
      auto reading = real_->session();
      co_return co_await std::move(reading);
    }
    co_return stored;
  }

  base::Task<StorageAnswer<void>> saveSession(std::vector<vi::SessionWindowSave> windows,
                                              SessionUrgency urgency) override {
    saves.push_back(windows);
    urgencies.push_back(urgency);
    if (hold) co_await *hold;
    if (auto failure = nextFailure()) co_return std::unexpected(*failure);
    if (real_) {
      auto saving = real_->saveSession(std::move(windows), urgency);
      co_return co_await std::move(saving);
    }
    co_return StorageAnswer<void>{};
  }

  base::Task<StorageAnswer<void>> clearSession() override {
    ++clears;
    if (auto failure = nextFailure()) co_return std::unexpected(*failure);
    if (real_) {
      auto clearing = real_->clearSession();
      co_return co_await std::move(clearing);
    }
    stored.clear();
    co_return StorageAnswer<void>{};
  }

 private:
  std::optional<StorageFailure> nextFailure() {
    if (failures.empty()) return std::nullopt;
    auto failure = failures.front();
    failures.pop_front();
    return failure;
  }

  SessionStoring* real_;
};

// A window with a few tabs, each with a page state, answering records as a browser model does
// for the scopes: a tab's state is set when the scope asks for it, else kept.
class FakeWindow : public SessionWindow {
 public:
  struct Tab {
    std::string key;
    std::string url;
    std::optional<vi::Bytes> state;
    bool changed = false;
    bool live = true;
  };

  explicit FakeWindow(std::string nestId, std::vector<Tab> tabs = {})
      : tabs(std::move(tabs)), nestId_(std::move(nestId)) {}

  std::vector<Tab> tabs;
  double width = 1200;
  std::vector<StateScope> scopes;
  int forgets = 0;
  std::function<void(browser::SessionChange)> onChange;

  // A change of a tab's page, as the model reports it.
  void changeState(std::size_t index, vi::Bytes state) {
    tabs[index].state = std::move(state);
    tabs[index].changed = true;
    if (onChange) onChange(browser::SessionChange::tabs);
  }
  // A page's new title.
  void changeTitle() {
    ++titleSerial_;
    if (onChange) onChange(browser::SessionChange::pageDetail);
  }
  int titleSerial() const { return titleSerial_; }

  vi::SessionWindowSave sessionRecord(StateScope scope) override {
    scopes.push_back(scope);
    vi::SessionWindowSave save{0, 0, width, 800, nestId_, {}, {}, {}, {}};
    std::uint32_t position = 0;
    for (const auto& tab : tabs) {
      const bool computed =
          scope == StateScope::every || tab.changed || (scope == StateScope::changedOrLive && tab.live);
      vi::StateWrite write{vi::StateWrite::Keep{}};
      if (computed && tab.state) write = vi::StateWrite{vi::StateWrite::Set{*tab.state}};
      if (computed && !tab.state && scope == StateScope::every) write = vi::StateWrite{vi::StateWrite::Clear{}};
      save.tabs.push_back({tab.key, nestId_, std::nullopt, position++, tab.url, "Title " + std::to_string(titleSerial_),
                           false, position == 1, write});
    }
    return save;
  }
  void forgetChangedTabs() override {
    ++forgets;
    for (auto& tab : tabs) tab.changed = false;
  }
  void setOnChange(std::function<void(browser::SessionChange)> callback) override { onChange = std::move(callback); }

 private:
  std::string nestId_;
  int titleSerial_ = 0;
};

// The opening of an encrypted store on disk in the folder, as a launch makes it.
inline StorageOpeningPlan storePlan(const std::string& folder) {
  return StorageOpeningPlan{StorageLocation::file, dateFromMilliseconds(1'700'000'000'000), dateFromMilliseconds(0),
                            dateFromMilliseconds(0), folder};
}

// One run of the program with two windows: both open, the delayed write runs, `beforeQuit` does
// what the person does then, and the program quits with the write at quit.
inline void runUntilQuit(SessionStoring& storage, SessionWindow& front, SessionWindow& back,
                         const std::function<void()>& beforeQuit = {}) {
  std::vector<SessionWindow*> windows{&front, &back};
  FakeTimers timers;
  velmora::testing::ToldFailures told;
  Sessions sessions(
      storage, told.trouble, timers.clock, SessionKeeping::lastTabs, [&] { return windows; }, timers.sleep());
  sessions.windowOpened(back);
  sessions.windowOpened(front);
  timers.advance(Sessions::delay);
  if (beforeQuit) beforeQuit();
  base::runUntilDone(sessions.saveBeforeQuitting());
}

// The next launch: the stored session read and restored for the Nest and pinned tabs.
inline std::vector<vi::RestoredWindow> restoreAtLaunch(SessionStoring& storage, const std::string& nest,
                                                       const std::vector<vi::PinnedTabRecord>& pinned) {
  FakeTimers timers;
  velmora::testing::ToldFailures told;
  Sessions sessions(
      storage, told.trouble, timers.clock, SessionKeeping::lastTabs, [] { return std::vector<SessionWindow*>{}; },
      timers.sleep());
  return base::runUntilDone(sessions.restore({nest}, nest, pinned));
}

// The number of tab states a write sets.
inline int statesSet(const std::vector<vi::SessionWindowSave>& save) {
  int count = 0;
  for (const auto& window : save) {
    for (const auto& tab : window.tabs) count += std::holds_alternative<vi::StateWrite::Set>(tab.state.value) ? 1 : 0;
  }
  return count;
}

}  // namespace velmora::sessions::testing
