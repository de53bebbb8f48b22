/*
 * Checks what happens to work still queued, racing or blocked when storage is closed. A QueueGate
 * holds the storage queue, so that calls made after it pile up and `close` has to drop them at its
 * time limit, answering with how many it dropped. Awaited calls must then still get an answer,
 * delivered through main loop turns, and some lost writes must leave a line in the log. A keyring
 * that blocks until it is cancelled stands for an opening that cannot finish by itself.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/QueueGate.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

// The gateway's end at quit: every call answered, the time limit kept whatever runs.
namespace velmora {
namespace {

namespace vi = velmora_interface;
using namespace std::chrono_literals;
using testing::at;
using testing::QueueGate;
using testing::run;

using base::testing::turnUntil;

// Measured on the steady clock, so a change of the system time cannot bend the result. The count
// that `close` answers is dropped here.
std::chrono::steady_clock::duration timeToClose(Storage& storage, std::chrono::steady_clock::duration limit) {
  const auto start = std::chrono::steady_clock::now();
  storage.close(limit);
  return std::chrono::steady_clock::now() - start;
}

TEST(StorageCloseTest, AnAwaitedCallDroppedByCloseAnswersClosed) {
  auto storage = testing::storageInMemory();
  // The outer optional tells "no answer yet" from an answer that is a failure, which the checks
  // below take apart one after the other.
  std::optional<StorageAnswer<std::vector<Uuid>>> answer;
  auto wait = [&]() -> base::Task<void> {
    auto groups = storage->loginGroupIds();
    answer = co_await std::move(groups);
  };
  // The gate has to be in place before the call is made, or the call could run and answer before
  // the close.
  QueueGate gate(*storage);
  base::spawn(wait());
  base::testing::runPendingTurns();  // the call now waits behind the gate
  EXPECT_EQ(storage->close(5ms), 1u);
  // The answer resumes a coroutine on the main loop, so turns must run before it can be seen.
  EXPECT_TRUE(turnUntil([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error(), StorageFailure::closed());
}

TEST(StorageCloseTest, CallsRacingCloseFromAnotherThreadAreEachAnsweredOnce) {
  for (int round = 0; round < 20; ++round) {
    auto storage = testing::storageInMemory();
    std::atomic<int> made = 0;
    std::atomic<int> answered = 0;
    std::thread caller([&] {
      for (int i = 0; i < 400; ++i) {
        storage->submit<int>(
            StoragePriority::unspecified, [](core::Store&) -> StorageAnswer<int> { return 1; },
            [&](StorageAnswer<int>) { ++answered; });
        ++made;
      }
    });
    while (made < 50) std::this_thread::yield();
    // At least 50 of the 400 calls are made by now, and the rest may fall before, during or after
    // the close.
    storage->close(5s);
    caller.join();
    // Compared only after the join, when `made` is final. Whether a call ran, was dropped or came
    // too late does not matter, just that its callback ran exactly once.
    ASSERT_EQ(answered.load(), made.load()) << "in round " << round;
  }
}

TEST(StorageCloseTest, CloseKeepsItsLimitWhileACallRunsOn) {
  auto storage = testing::storageInMemory();
  QueueGate gate(*storage);
  storage->recordVisit("https://example.org/", at(1), std::nullopt);
  // The gate is released further down, so a close that waited for the held call would not come
  // back. The 500 ms leave room for a slow machine beyond the 10 ms asked for.
  EXPECT_LT(timeToClose(*storage, 10ms), 500ms);
  EXPECT_FALSE(storage->isOpen());
  // The gateway goes while the held call still runs; the call ends normally afterwards.
  storage.reset();
  gate.release();
  EXPECT_TRUE(gate.finishes(5s));
}

// A keyring whose search waits as an unlock prompt would, until it is cancelled.
class PromptingKeyring : public KeyringAccess {
 public:
  std::promise<void> asked;
  std::promise<void> gaveUp;

  // Good for one search per keyring: setting either promise a second time would throw. Without a
  // cancellable the loop has no way to end.
  std::expected<std::optional<SecretText>, KeyringError> find(GCancellable* cancellable) override {
    asked.set_value();
    while (cancellable == nullptr || !g_cancellable_is_cancelled(cancellable)) std::this_thread::sleep_for(1ms);
    gaveUp.set_value();
    return std::unexpected(KeyringError{G_IO_ERROR_CANCELLED, "Operation was cancelled"});
  }
  std::expected<void, KeyringError> add(std::string_view, GCancellable*) override { return {}; }
};

TEST(StorageCloseTest, CloseDoesNotWaitForTheKeyringsPromptAndEndsIt) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<PromptingKeyring>();
  auto asked = keyring->asked.get_future();
  auto gaveUp = keyring->gaveUp.get_future();
  StorageOpeningPlan plan{StorageLocation::file, at(0), at(0), at(0), data.path().string()};
  auto storage = StorageOpening::open(plan, keyring);
  // Closing before the search has begun would not test a waiting prompt.
  asked.wait();
  EXPECT_LT(timeToClose(*storage, 10ms), 500ms);
  // This becomes ready only if the close, or what follows it, cancelled the search.
  EXPECT_EQ(gaveUp.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(storage->isOpen());
}

TEST(StorageCloseTest, LoggedWritesAfterOrDroppedByCloseSayThatTheyWereNotSaved) {
  auto storage = testing::storageInMemory();
  log::LogRecorder recorder;
  {
    QueueGate gate(*storage);
    storage->rememberPermission("https://example.org", {vi::PermissionKind::camera}, vi::PermissionAnswer::deny, at(0));
    storage->setTitle("https://example.org/", "Example");
    // The permission and the title are the two calls dropped.
    EXPECT_EQ(storage->close(5ms), 2u);
  }
  storage->rememberPermission("https://example.org", {vi::PermissionKind::camera}, vi::PermissionAnswer::allow, at(0));
  storage->recordVisit("https://example.org/", at(0), std::nullopt);
  storage->connectionEnded(1, vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}}, std::nullopt, std::nullopt,
                           at(0));
  // Forgetting an answer is awaited by whoever asked: after the close it answers `closed`, and says so.
  EXPECT_TRUE(run(storage->forgetPermission("https://example.org", vi::PermissionKind::camera)).error().isClosed());
  // Four lines for six calls: one permission was dropped by the close and one came after it, while
  // the title and the visit are lost without a line.
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{"storage: a permission wasn't saved: storage is closed",
                                      "storage: a permission wasn't saved: storage is closed",
                                      "storage: a connection's end wasn't saved: storage is closed",
                                      "storage: a permission wasn't forgotten: storage is closed"}));
}

}  // namespace
}  // namespace velmora
