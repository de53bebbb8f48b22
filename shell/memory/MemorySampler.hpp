#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/MemoryRead.hpp"
#include "shell/memory/NamedProcesses.hpp"
#include "shell/memory/ReadError.hpp"
#include "shell/memory/SampleTimer.hpp"

namespace velmora::settings {
class Settings;
}

namespace velmora::memory {

class RestOffers;

// Whether a read was asked for (a budget step, a rest, a request during a read) or is the timer's.
enum class ReadKind { timed, asked };

enum class SampleMethod { exact, estimate, none };

// Measures the browser's memory once a second while a browser window is shown, and hands each
// sample on. Everything here lives on the main thread; only the measuring runs elsewhere. A read
// is never run beside another: requests that arrive during one coalesce into one more read.
//
// The timer keeps the pace away from the main thread: when a sample has been handed on, the next
// timed read is prepared at once (its named processes and budget) and armed, and the timer hands it
// straight to the background when it is due. The main thread so wakes once per reading, to take its
// answer.
class MemorySampler {
 public:
  using Measure = std::function<std::pair<MemoryRead, std::optional<ReadError>>(NamedProcesses)>;
  using Work = std::function<void()>;
  // Runs `work` off the main thread, then `done` on the main thread. Called on the main thread, or
  // on the timer's thread for a timed read.
  using RunInBackground = std::function<void(Work work, Work done)>;
  // Hands a sample on and calls `delivered` once that is done, perhaps later (the rest offers ask
  // the pages first). The read counts as under way until then.
  using Deliver = std::function<void(const std::optional<MemoryFigures>&, ReadKind, std::function<void()> delivered)>;

  static constexpr std::chrono::milliseconds interval{1000};
  // A timed reading that found just what the one before found, or that shows just what the last
  // one handed on showed (`showsAlike`), may go unanswered, the worker measuring again a second
  // later without waking the main thread; at most this many in a row, so that what the main thread
  // names for the readings, and the bytes behind the figures, are never long out of date.
  static constexpr int longestUnanswered = 4;
  // The least pause between the end of a timed read and the next one, when a read took most of its
  // second: the main thread is never kept busy with readings alone.
  static constexpr std::chrono::milliseconds leastPause{250};

  // `offers` tells, when a timed reading is armed, whether one that finds what the last one found
  // must still be handed on.
  MemorySampler(settings::Settings& settings, MemoryBudget& budget, const RestOffers& offers, SampleTimer& timer,
                RunInBackground runInBackground, Measure measure);
  ~MemorySampler();
  MemorySampler(const MemorySampler&) = delete;
  MemorySampler& operator=(const MemorySampler&) = delete;

  // Names the web engine's processes before each read with per-tab figures on (main thread). The
  // program's windows hand it the reports of their pages' web processes.
  std::function<NamedProcesses()> nameProcesses = [] { return NamedProcesses{}; };
  // Receives every finished sample that was handed on, also one without figures.
  Deliver onSample = [](const std::optional<MemoryFigures>&, ReadKind, std::function<void()> delivered) {
    delivered();
  };

  // Whether a browser window is shown: on samples at once and then once a second, each timed read a
  // second after the one before began (or a short pause after it ended, when it ran late); off stops the
  // timed samples and drops a timed read still under way.
  void setVisible(bool visible);
  // Asks for a fresh sample: at once (a timed read still waiting for its moment waits again after
  // it), or once more after the read under way.
  void requestRead();

  const std::optional<MemoryFigures>& latest() const { return latest_; }
  bool isReading() const { return reading_; }

 private:
  // Whether a timed reading that finds nothing new to show is handed on.
  enum class Unchanged { handedOn, mayGoUnanswered };
  // What the worker and the answer of one read share. A timed read that went unanswered runs
  // again with the same inputs and result.
  struct Result {
    std::optional<MemoryFigures> figures;
    std::optional<ReadError> failure;
    std::size_t processCount = 0;
    // The last run found what the reading before it found, and goes unanswered.
    bool unanswered = false;
    // How many runs before the answered one went unanswered.
    int unansweredRuns = 0;
  };
  // The last reading measured, whichever read measured it; touched only where the reads run, one at
  // a time.
  struct LastMeasured {
    std::optional<MemoryRead> read;
    // The figures of the last reading handed on.
    std::optional<MemoryFigures> handedOn;
  };
  struct Prepared {
    Work work;
    Work done;
    std::shared_ptr<const Result> result;
  };

  void tick();
  // The wait from now until the next timed read: a second after the last one began.
  std::chrono::milliseconds untilNextTick() const;
  // Takes what a read needs from the main thread and makes its work and its answer. A timed read
  // armed ahead carries its arming's number, so that an answer of one disarmed meanwhile is known.
  Prepared prepare(ReadKind kind, std::optional<std::uint64_t> loopGeneration,
                   std::optional<std::uint64_t> armed = std::nullopt, Unchanged unchanged = Unchanged::handedOn);
  void read(ReadKind kind, std::optional<std::uint64_t> loopGeneration);
  // Prepares the next timed read and leaves its start to the timer.
  void armNext();
  // Drops the timed read waiting for the timer, if any.
  void disarmNext();
  void armedReadEnded(int unansweredRuns);
  void readEnded(std::optional<MemoryFigures> figures, SampleMethod method, std::optional<ReadError> failure,
                 std::size_t processCount, ReadKind kind, std::optional<std::uint64_t> loopGeneration);
  void afterDelivery(std::optional<std::uint64_t> loopGeneration, bool stale);
  void logMethod(SampleMethod method, const std::optional<ReadError>& failure, std::size_t processCount);

  settings::Settings& settings_;
  MemoryBudget& budget_;
  const RestOffers& offers_;
  SampleTimer& timer_;
  RunInBackground runInBackground_;
  Measure measure_;

  bool sampling_ = false;
  // Changes whenever sampling starts or stops, so that a timed read of an earlier run is dropped.
  std::uint64_t generation_ = 0;
  bool reading_ = false;
  bool readsAgain_ = false;
  // A timed read's repeat is under way: the timer is re-armed when it ends.
  bool pendingLoop_ = false;
  // When the last timed read began (for one armed ahead: when it was due to begin).
  std::chrono::nanoseconds tickStarted_{};
  // The number of the last timed read armed ahead, whether it still waits for the timer or its
  // answer, and when it is due.
  std::uint64_t armings_ = 0;
  bool armed_ = false;
  std::chrono::nanoseconds armedDue_{};
  std::optional<SampleMethod> lastMethod_;
  std::optional<MemoryFigures> latest_;
  std::shared_ptr<LastMeasured> lastMeasured_ = std::make_shared<LastMeasured>();
  // Turning per-tab figures on or off reads at once.
  std::optional<base::Tracker> perTabFollower_;
  // Answers from the background that arrive after the sampler is gone find its token expired.
  base::Lifetime lifetime_;
};

}  // namespace velmora::memory
