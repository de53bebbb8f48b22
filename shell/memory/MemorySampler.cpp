#include "shell/memory/MemorySampler.hpp"

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
MemorySampler::MemorySampler(settings::Settings& settings, MemoryBudget& budget, SampleTimer& timer,
                             RunInBackground runInBackground, Measure measure)
    : settings_(settings),
      budget_(budget),
      timer_(timer),
      runInBackground_(std::move(runInBackground)),
      measure_(std::move(measure)),
      self_(std::make_shared<MemorySampler*>(this)) {}

MemorySampler::~MemorySampler() { timer_.disarm(); }

void MemorySampler::setVisible(bool visible) {
  if (visible == sampling_) return;
  sampling_ = visible;
  ++generation_;
  if (visible) {
    tick();
  } else {
    timer_.disarm();
  }
}

void MemorySampler::tick() {
  if (reading_) {
    // A tick during a read turns into one more read at its end, and the timer goes on.
    readsAgain_ = true;
    timer_.arm(interval, [this] { tick(); });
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
  reading_ = true;
  readsAgain_ = false;
  read(ReadKind::asked, std::nullopt);
}

void MemorySampler::read(ReadKind kind, std::optional<std::uint64_t> loopGeneration) {
  const bool perTab = settings_.perTabMemory.peek();
  budget_.refresh();
  const BudgetSetting setting = budget_.setting.peek();
  NamedProcesses named = perTab ? nameProcesses() : NamedProcesses{};

  struct Result {
    std::optional<MemoryFigures> figures;
    std::optional<ReadError> failure;
    std::size_t processCount = 0;
  };
  auto result = std::make_shared<Result>();
  auto work = [result, measure = measure_, named = std::move(named), setting]() mutable {
    auto [read, failure] = measure(std::move(named));
    result->figures = MemoryFigures::make(read, setting);
    result->failure = std::move(failure);
    result->processCount = read.processes.size();
  };
  std::weak_ptr<MemorySampler*> weak = self_;
  auto done = [weak, result, kind, loopGeneration] {
    auto self = weak.lock();
    if (!self) return;
    SampleMethod method = !result->figures              ? SampleMethod::none
                          : result->figures->isEstimate ? SampleMethod::estimate
                                                        : SampleMethod::exact;
    (*self)->readEnded(std::move(result->figures), method, std::move(result->failure), result->processCount, kind,
                       loopGeneration);
  };
  runInBackground_(std::move(work), std::move(done));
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
  std::weak_ptr<MemorySampler*> weak = self_;
  onSample(latest_, kind, [weak, loopGeneration] {
    if (auto self = weak.lock()) (*self)->afterDelivery(loopGeneration, false);
  });
}

void MemorySampler::afterDelivery(std::optional<std::uint64_t> loopGeneration, bool stale) {
  if (readsAgain_) {
    readsAgain_ = false;
    read(ReadKind::asked, std::nullopt);
    // The timer waits for the repeat; its end re-arms it below.
    if (loopGeneration && !stale) pendingLoop_ = true;
    return;
  }
  reading_ = false;
  if ((loopGeneration && !stale) || std::exchange(pendingLoop_, false)) {
    if (sampling_) timer_.arm(untilNextTick(), [this] { tick(); });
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
