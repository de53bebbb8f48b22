#include "shell/memory/MemorySampler.hpp"

#include <algorithm>

#include "shell/base/Follow.hpp"
#include "shell/base/Log.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
MemorySampler::MemorySampler(settings::Settings& settings, MemoryBudget& budget, const RestOffers& offers,
                             SampleTimer& timer, RunInBackground runInBackground, Measure measure)
    : settings_(settings),
      budget_(budget),
      offers_(offers),
      timer_(timer),
      runInBackground_(std::move(runInBackground)),
      measure_(std::move(measure)) {
  // A timed reading keeps the named processes it was armed with, and may go unanswered for a few
  // seconds: a change of the setting is not left to wait for it.
  perTabFollower_ = base::follow([this] { return settings_.perTabMemory.get(); },
                                 [this](bool) {
                                   if (sampling_) requestRead();
                                 },
                                 base::FirstValue::skip);
}

MemorySampler::~MemorySampler() { timer_.disarm(); }

void MemorySampler::setVisible(bool visible) {
  if (visible == sampling_) return;
  sampling_ = visible;
  ++generation_;
  if (visible) {
    tick();
  } else {
    disarmNext();
    pendingLoop_ = false;
  }
}

void MemorySampler::tick() {
  if (reading_) {
    // The read under way is followed by one more, and the timed reads go on after it.
    readsAgain_ = true;
    pendingLoop_ = true;
    return;
  }
  reading_ = true;
  readsAgain_ = false;
  tickStarted_ = timer_.now();
  read(ReadKind::timed, generation_);
}

std::chrono::milliseconds MemorySampler::untilNextTick() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(interval - (timer_.now() - tickStarted_));
  return std::clamp(left, leastPause, std::chrono::milliseconds(interval));
}

void MemorySampler::requestRead() {
  if (reading_) {
    readsAgain_ = true;
    return;
  }
  // The timed read waiting for its moment gives way, and is armed again when this read ends.
  if (armed_) {
    disarmNext();
    pendingLoop_ = true;
  }
  reading_ = true;
  readsAgain_ = false;
  read(ReadKind::asked, std::nullopt);
}

MemorySampler::Prepared MemorySampler::prepare(ReadKind kind, std::optional<std::uint64_t> loopGeneration,
                                               std::optional<std::uint64_t> armed, Unchanged unchanged) {
  const bool perTab = settings_.perTabMemory.peek();
  budget_.refresh();
  const BudgetSetting setting = budget_.setting.peek();
  NamedProcesses named = perTab ? nameProcesses() : NamedProcesses{};

  auto result = std::make_shared<Result>();
  auto work = [result, measure = measure_, named = std::move(named), setting, unchanged, last = lastMeasured_] {
    auto [read, failure] = measure(named);
    const bool same = !failure && last->read == read;
    const bool mayGoUnanswered = unchanged == Unchanged::mayGoUnanswered && result->unansweredRuns < longestUnanswered;
    if (same && mayGoUnanswered) {
      result->unanswered = true;
      ++result->unansweredRuns;
      return;
    }
    auto figures = MemoryFigures::make(read, setting);
    // Pages hold their memory a little differently every second for a while after loading: a
    // reading whose bytes moved but that would show the same figures, words and fill as the last
    // one handed on goes unanswered as an unchanged one does, so that the main thread and the
    // window are not woken for nothing.
    if (!failure && mayGoUnanswered && figures && last->handedOn && showsAlike(*last->handedOn, *figures)) {
      result->unanswered = true;
      ++result->unansweredRuns;
      last->read = std::move(read);
      return;
    }
    result->unanswered = false;
    result->figures = figures;
    result->failure = std::move(failure);
    result->processCount = read.processes.size();
    if (result->failure) {
      last->read.reset();
      last->handedOn.reset();
    } else {
      last->handedOn = std::move(figures);
      if (!same) last->read = std::move(read);
    }
  };
  auto done = [this, alive = lifetime_.token(), result, kind, loopGeneration, armed] {
    if (alive.expired()) return;
    if (armed) {
      // An armed read's answer starts its delivery only while it is still the one awaited.
      if (!armed_ || *armed != armings_) return;
      armedReadEnded(result->unansweredRuns);
    }
    SampleMethod method = !result->figures              ? SampleMethod::none
                          : result->figures->isEstimate ? SampleMethod::estimate
                                                        : SampleMethod::exact;
    readEnded(std::move(result->figures), method, std::move(result->failure), result->processCount, kind,
              loopGeneration);
  };
  return {std::move(work), std::move(done), result};
}

void MemorySampler::read(ReadKind kind, std::optional<std::uint64_t> loopGeneration) {
  // The timer may keep a job on the worker between its firings: this read must not wait behind it.
  if (!armed_) timer_.disarm();
  Prepared prepared = prepare(kind, loopGeneration);
  runInBackground_(std::move(prepared.work), std::move(prepared.done));
}

void MemorySampler::armNext() {
  const auto delay = untilNextTick();
  armedDue_ = timer_.now() + delay;
  armed_ = true;
  const Unchanged unchanged = offers_.followsEverySample() ? Unchanged::handedOn : Unchanged::mayGoUnanswered;
  auto [work, done, result] = prepare(ReadKind::timed, generation_, ++armings_, unchanged);
  // The timer measures where it fires, so that a reading that found nothing new can go unanswered
  // and the timer fire again a second later, without the main thread; nothing of the sampler is
  // touched before the answer comes back to the main thread.
  timer_.arm(
      delay,
      [run = runInBackground_, work = std::move(work), done = std::move(done), result]() mutable -> SampleTimer::Again {
        work();
        if (result->unanswered) return interval;
        run([] {}, std::move(done));
        return std::nullopt;
      });
}

void MemorySampler::disarmNext() {
  if (!armed_) return;
  timer_.disarm();
  armed_ = false;
}

void MemorySampler::armedReadEnded(int unansweredRuns) {
  armed_ = false;
  // The runs that went unanswered came due a second apart.
  tickStarted_ = armedDue_ + unansweredRuns * std::chrono::nanoseconds(interval);
  reading_ = true;
  readsAgain_ = false;
}

void MemorySampler::readEnded(std::optional<MemoryFigures> figures, SampleMethod method,
                              std::optional<ReadError> failure, std::size_t processCount, ReadKind kind,
                              std::optional<std::uint64_t> loopGeneration) {
  // A timed read that outlived the run of samples it belonged to is stale: drop it.
  const bool stale = loopGeneration && (*loopGeneration != generation_ || !sampling_);
  if (stale) {
    afterDelivery(loopGeneration, stale);
    return;
  }
  logMethod(method, failure, processCount);
  latest_ = std::move(figures);
  onSample(latest_, kind, [this, alive = lifetime_.token(), loopGeneration] {
    if (!alive.expired()) afterDelivery(loopGeneration, false);
  });
}

void MemorySampler::afterDelivery(std::optional<std::uint64_t> loopGeneration, bool stale) {
  if (readsAgain_) {
    readsAgain_ = false;
    read(ReadKind::asked, std::nullopt);
    // The timed reads wait for the repeat; its end arms the next one below.
    if (loopGeneration && !stale) pendingLoop_ = true;
    return;
  }
  reading_ = false;
  if ((loopGeneration && !stale) || std::exchange(pendingLoop_, false)) {
    if (sampling_) armNext();
  }
}

void MemorySampler::logMethod(SampleMethod method, const std::optional<ReadError>& failure, std::size_t processCount) {
  if (lastMethod_ == method) return;
  lastMethod_ = method;
  const std::string why = failure ? failure->description() : "no error";
  switch (method) {
    case SampleMethod::exact:
      log::memory.info("memory: exact, over the process tree's {} processes", processCount);
      break;
    case SampleMethod::estimate:
      log::memory.notice("memory: estimate from the processes WebKit names; {}", why);
      break;
    case SampleMethod::none:
      log::memory.notice("memory: no figure; {}", why);
      break;
  }
}

}  // namespace velmora::memory
