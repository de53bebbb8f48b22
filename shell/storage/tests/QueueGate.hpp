#pragma once

#include <chrono>
#include <future>
#include <memory>

#include "shell/storage/Storage.hpp"

namespace velmora::testing {

// Holds the storage queue at one item until released, so that calls pile up behind it.
class QueueGate {
 public:
  explicit QueueGate(Storage& storage) {
    storage.submit<int>(
        StoragePriority::unspecified,
        [opened = open_.get_future().share(), reached = &reached_, done = done_](core::Store&) -> StorageAnswer<int> {
          reached->set_value();
          opened.wait();
          done->set_value();
          return 0;
        },
        [](StorageAnswer<int>) {});
    reached_.get_future().wait();
  }
  ~QueueGate() { release(); }
  QueueGate(const QueueGate&) = delete;
  QueueGate& operator=(const QueueGate&) = delete;

  void release() {
    if (!released_) open_.set_value();
    released_ = true;
  }
  // Whether the held item ran to its end within `limit` of the release.
  bool finishes(std::chrono::milliseconds limit) { return finished_.wait_for(limit) == std::future_status::ready; }

 private:
  std::promise<void> open_;
  std::promise<void> reached_;
  std::shared_ptr<std::promise<void>> done_ = std::make_shared<std::promise<void>>();
  std::future<void> finished_ = done_->get_future();
  bool released_ = false;
};

}  // namespace velmora::testing
