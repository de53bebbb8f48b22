#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace velmora::base::testing {

// Work that, once a thread runs it, holds that thread until released, so that what is queued
// behind it waits. Everything the work touches is its own: it may finish after its owner is gone.
class HeldJob {
 public:
  // `limit`: the work is released by then whatever happens, so that a fault that waits for it
  // (a join the test expects not to happen) makes the test fail instead of hanging it.
  explicit HeldJob(std::chrono::milliseconds limit = std::chrono::milliseconds(1500))
      : releaser_([this, limit] {
          opened_.wait_for(limit);
          release();
        }) {}
  HeldJob(const HeldJob&) = delete;
  HeldJob& operator=(const HeldJob&) = delete;
  ~HeldJob() {
    release();
    releaser_.join();
  }

  // The work to hand to the thread; taken once.
  auto work() {
    return [opened = opened_, reached = reached_, done = done_] {
      reached->set_value();
      opened.wait();
      done->set_value();
    };
  }
  // Returns once a thread runs the work.
  void waitUntilHeld() { reachedSeen_.wait(); }
  void release() {
    std::call_once(released_, [this] { open_.set_value(); });
  }
  // Whether the work ran to its end within `limit` of the release.
  [[nodiscard]] bool finishes(std::chrono::milliseconds limit) {
    return finished_.wait_for(limit) == std::future_status::ready;
  }

 private:
  std::promise<void> open_;
  std::shared_future<void> opened_ = open_.get_future().share();
  std::once_flag released_;
  std::shared_ptr<std::promise<void>> reached_ = std::make_shared<std::promise<void>>();
  std::future<void> reachedSeen_ = reached_->get_future();
  std::shared_ptr<std::promise<void>> done_ = std::make_shared<std::promise<void>>();
  std::future<void> finished_ = done_->get_future();
  // Last: it uses the fields above.
  std::thread releaser_;
};

}  // namespace velmora::base::testing
