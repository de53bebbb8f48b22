#pragma once

#include <chrono>
#include <cstdint>

namespace velmora::base {

// The program's two clocks, passed to whatever needs the time so that tests can set it.
class Clock {
 public:
  virtual ~Clock() = default;
  // Wall time: milliseconds since 1970 in UTC.
  virtual std::int64_t wallMilliseconds() const = 0;
  // A monotonic clock that keeps counting while the computer sleeps (CLOCK_BOOTTIME), for
  // durations and intervals.
  virtual std::chrono::nanoseconds continuous() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t wallMilliseconds() const override;
  std::chrono::nanoseconds continuous() const override;
};

// A clock that moves only when told; for tests.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t wallMilliseconds = 0, std::chrono::nanoseconds continuous = {})
      : wall_(wallMilliseconds), continuous_(continuous) {}

  std::int64_t wallMilliseconds() const override { return wall_; }
  std::chrono::nanoseconds continuous() const override { return continuous_; }

  void setWallMilliseconds(std::int64_t value) { wall_ = value; }
  // Moves both clocks forward, as time passing does.
  void advance(std::chrono::milliseconds step) {
    wall_ += step.count();
    continuous_ += step;
  }

 private:
  std::int64_t wall_;
  std::chrono::nanoseconds continuous_;
};

}  // namespace velmora::base
