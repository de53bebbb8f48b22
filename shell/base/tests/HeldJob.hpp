#pragma once

#include <chrono>
#include <future>
#include <memory>

namespace velmora::base::testing {

// Work that, once a thread runs it, holds that thread until released, so that what is queued
// behind it waits. Everything the work touches is its own: it may finish after its owner is gone.
class HeldJob {
 public:
  HeldJob() = default;
  HeldJob(const HeldJob&) = delete;
  HeldJob& operator=(const HeldJob&) = delete;
  ~HeldJob() { release(); }

  // The work to hand to the thread; taken once.
  auto work() {
    return [opened = open_.get_future().share(), reached = reached_, done = done_] {
      reached->set_value();
      opened.wait();
      done->set_value();
    };
  }
  // Returns once a thread runs the work.
  void waitUntilHeld() { reachedSeen_.wait(); }
  void release() {
    if (!released_) open_.set_value();
    released_ = true;
  }
  // Whether the work ran to its end within `limit` of the release.
  bool finishes(std::chrono::milliseconds limit) { return finished_.wait_for(limit) == std::future_status::ready; }

 private:
  std::promise<void> open_;
  std::shared_ptr<std::promise<void>> reached_ = std::make_shared<std::promise<void>>();
  std::future<void> reachedSeen_ = reached_->get_future();
  std::shared_ptr<std::promise<void>> done_ = std::make_shared<std::promise<void>>();
  std::future<void> finished_ = done_->get_future();
  bool released_ = false;
};

}  // namespace velmora::base::testing
