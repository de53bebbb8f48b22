#pragma once

#include <chrono>
#include <functional>

namespace velmora::memory {

// A one-shot timer on the main thread, so that the sampler can be driven by a fake clock in tests.
class SampleTimer {
 public:
  virtual ~SampleTimer() = default;
  // Calls `fire` once, on the main thread, after `delay`; replaces a timer already armed.
  virtual void arm(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
  // Disarms the timer; nothing fires.
  virtual void disarm() = 0;
  // The time on a monotonic clock, so that the sampler can keep to its rhythm.
  virtual std::chrono::nanoseconds now() const = 0;
};

}  // namespace velmora::memory
