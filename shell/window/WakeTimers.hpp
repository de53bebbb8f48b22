#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace velmora::window {

// Starts the time limits of wakes. A started limit runs its callback once after the delay unless
// its handle was dropped first. The program's limits run on the main loop's monotonic clock; tests
// hand in timers they move themselves.
class WakeTimers {
 public:
  class Handle {
   public:
    virtual ~Handle() = default;
  };
  virtual ~WakeTimers() = default;
  virtual std::unique_ptr<Handle> start(std::chrono::milliseconds delay, std::function<void()> expired) = 0;
};

// The main loop's timers.
class MainLoopTimers final : public WakeTimers {
 public:
  std::unique_ptr<Handle> start(std::chrono::milliseconds delay, std::function<void()> expired) override;
};

}  // namespace velmora::window
