#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

typedef struct _XDisplay Display;

// Reads the colour of one point of the X screen every 2 ms, from a thread and a connection of its
// own, so that what the programs put on screen is seen as the display shows it, whatever their
// main loops are doing.
namespace velmora_bench {

struct Rgb {
  int r = 0, g = 0, b = 0;
  // The largest difference of one channel.
  int distance(const Rgb& other) const;
};

class ScreenPoint {
 public:
  using Clock = std::chrono::steady_clock;
  struct Sample {
    Clock::time_point at;
    Rgb colour;
  };

  // Opens its own connection to $DISPLAY; reads nothing until `watch`.
  ScreenPoint();
  ~ScreenPoint();
  ScreenPoint(const ScreenPoint&) = delete;
  ScreenPoint& operator=(const ScreenPoint&) = delete;

  bool ready() const { return display_ != nullptr; }
  // Reads the point (root coordinates) from now on, the samples so far forgotten.
  void watch(int x, int y);
  // Forgets the samples so far.
  void clear();
  std::vector<Sample> samples() const;

 private:
  void run();

  Display* display_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::atomic<int> x_{-1}, y_{-1};
  mutable std::mutex mutex_;
  std::vector<Sample> samples_;
  std::thread thread_;
};

}  // namespace velmora_bench
