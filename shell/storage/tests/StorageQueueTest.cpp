/*
 * Checks that StorageQueue runs its items singly, in order and on its own worker, and what its
 * shutdown does with items still waiting. Shutdown doubles as the way to wait: a return of 0 means
 * nothing was dropped, so the tests can then read what the items wrote.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "shell/storage/StorageQueue.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(StorageQueueTest, RunsItemsInEnqueueOrderWhateverTheirClass) {
  StorageQueue queue;
  std::mutex mutex;
  std::vector<int> order;
  for (int i = 0; i < 50; ++i) {
    // Classes alternate so that a queue favouring userInitiated would run 3 before 1 and break the
    // order checked below.
    auto priority = i % 3 == 0 ? StoragePriority::userInitiated : StoragePriority::unspecified;
    queue.enqueue(priority, [&, i] {
      std::lock_guard lock(mutex);
      order.push_back(i);
    });
  }
  EXPECT_EQ(queue.shutdown(10s), 0u);
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST(StorageQueueTest, ItemsRunOnTheWorkerOneAtATime) {
  StorageQueue queue;
  std::atomic<int> running = 0;
  std::atomic<int> overlaps = 0;
  std::atomic<int> offWorker = 0;
  for (int i = 0; i < 20; ++i) {
    queue.enqueue(StoragePriority::unspecified, [&] {
      // fetch_add returns the value before the addition, so anything but 0 means that another item
      // is still between this line and the fetch_sub.
      if (running.fetch_add(1) != 0) ++overlaps;
      if (!queue.isWorkerThread()) ++offWorker;
      std::this_thread::sleep_for(100us);
      running.fetch_sub(1);
    });
  }
  queue.shutdown(10s);
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(offWorker, 0);
  EXPECT_FALSE(queue.isWorkerThread());
}

TEST(StorageQueueTest, ShutdownDropsWhatIsLeftAfterTheLimit) {
  StorageQueue queue;
  std::promise<void> release;
  auto ran = std::make_shared<std::atomic<int>>(0);
  auto dropped = std::make_shared<std::atomic<int>>(0);
  auto finished = std::make_shared<std::promise<void>>();
  std::promise<void> reached;
  queue.enqueue(StoragePriority::unspecified, [&reached, released = release.get_future().share(), ran, finished] {
    reached.set_value();
    released.wait();
    ++*ran;
    finished->set_value();
  });
  // Counts an item as dropped when its closure is destroyed without having run. The loop's own
  // pointer goes at the end of each pass, which leaves the queued closure holding the marker.
  struct CountsDrop {
    std::shared_ptr<std::atomic<int>> dropped;
    bool ran = false;
    ~CountsDrop() {
      if (dropped && !ran) ++*dropped;
    }
  };
  for (int i = 0; i < 3; ++i) {
    auto marker = std::make_shared<CountsDrop>();
    marker->dropped = dropped;
    queue.enqueue(StoragePriority::unspecified, [ran, marker] {
      marker->ran = true;
      ++*ran;
    });
  }
  // Without this wait the blocked item might still be queued at shutdown and be counted too,
  // giving 4 instead of 3.
  reached.get_future().wait();
  EXPECT_EQ(queue.shutdown(10ms), 3u);
  EXPECT_EQ(*dropped, 3);
  // The running item was left to finish on the worker.
  release.set_value();
  EXPECT_EQ(finished->get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(*ran, 1);
}

TEST(StorageQueueTest, ShutdownWithinTheLimitRunsEverything) {
  StorageQueue queue;
  std::atomic<int> ran = 0;
  for (int i = 0; i < 5; ++i) {
    queue.enqueue(StoragePriority::unspecified, [&] {
      std::this_thread::sleep_for(1ms);
      ++ran;
    });
  }
  EXPECT_EQ(queue.shutdown(10s), 0u);
  EXPECT_EQ(ran, 5);
}

TEST(StorageQueueTest, WorkAfterShutdownIsDroppedAndShutdownIsIdempotent) {
  StorageQueue queue;
  queue.shutdown(1s);
  bool ran = false;
  // Enqueueing after shutdown is allowed but has no effect, and the second shutdown doesn't count
  // the item as dropped.
  queue.enqueue(StoragePriority::unspecified, [&] { ran = true; });
  EXPECT_EQ(queue.shutdown(1s), 0u);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velmora
