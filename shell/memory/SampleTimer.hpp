#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace velmora::memory {

// A one-shot timer that keeps the sampler's pace, so that the sampler can be driven by a fake clock
// in tests. It may fire on another thread than the one that armed it: the sampler hands it only work
// that touches no main-thread state (the measuring, whose answer comes back to the main thread).
class SampleTimer {
 public:
  virtual ~SampleTimer() = default;
  // What a firing answers: none, the timer is spent; a wait, it fires once more that long after the
  // moment this firing was due (unless it was disarmed or armed anew while it fired).
  using Again = std::optional<std::chrono::milliseconds>;

  // Calls `fire` after `delay`, and again as long as it asks to; replaces a timer already armed.
  virtual void arm(std::chrono::milliseconds delay, std::function<Again()> fire) = 0;
  // Disarms the timer: once this returns nothing fires, though a `fire` that began before may have
  // handed on its work.
  virtual void disarm() = 0;
  // The time on a monotonic clock, so that the sampler can keep to its rhythm.
  virtual std::chrono::nanoseconds now() const = 0;
};

}  // namespace velmora::memory
