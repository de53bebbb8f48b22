#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "shell/base/MainInbox.hpp"

namespace velmora::base {
namespace {

using namespace std::chrono_literals;

// A private main context whose polls note whether anything woke them: it holds no descriptor but
// its own wake-up, so a readable one is the inbox waking the loop.
class WatchedContext {
 public:
  WatchedContext() : context_(g_main_context_new()) {
    g_main_context_set_poll_func(context_, &WatchedContext::poll);
    current = this;
  }
  ~WatchedContext() {
    current = nullptr;
    g_main_context_unref(context_);
  }
  WatchedContext(const WatchedContext&) = delete;
  WatchedContext& operator=(const WatchedContext&) = delete;

  GMainContext* get() const { return context_; }
  // Runs the turns that are ready, and forgets what woke them.
  void settle() {
    while (g_main_context_iteration(context_, FALSE)) {
    }
    woken = false;
  }
  // One turn that does not wait: whatever is ready runs, and the poll notes a wake-up.
  void turn() { g_main_context_iteration(context_, FALSE); }
  // One turn that waits for something to become ready.
  void waitingTurn() { g_main_context_iteration(context_, TRUE); }

  bool woken = false;

 private:
  static gint poll(GPollFD* fds, guint count, gint timeout) {
    const gint ready = g_poll(fds, count, timeout);
    for (guint i = 0; i < count; ++i)
      if (fds[i].revents & G_IO_IN) current->woken = true;
    return ready;
  }

  static inline WatchedContext* current = nullptr;
  GMainContext* context_;
};

void postFromAnotherThread(MainInbox& inbox, MainInbox::Work work) {
  std::thread poster([&] { inbox.post(std::move(work)); });
  poster.join();
}

struct WakeCase {
  const char* name;
  std::optional<std::chrono::milliseconds> expectWithin;
  std::chrono::milliseconds postAfter;
  bool wakes;
};

class MainInboxWakes : public ::testing::TestWithParam<WakeCase> {};

// Work the loop expects by a deadline waits for the loop's next turn without waking it; unexpected
// or late work wakes it. Either way it runs in the next turn, once.
TEST_P(MainInboxWakes, OnlyWhenTheWorkWasNotExpectedByThen) {
  const WakeCase& param = GetParam();
  WatchedContext context;
  MainInbox inbox(context.get());
  inbox.expect(param.expectWithin);
  context.settle();
  std::this_thread::sleep_for(param.postAfter);

  int runs = 0;
  postFromAnotherThread(inbox, [&] { ++runs; });
  EXPECT_TRUE(inbox.hasWaiting());
  context.turn();
  EXPECT_EQ(context.woken, param.wakes);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(inbox.hasWaiting());
  context.settle();
  EXPECT_EQ(runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainInboxWakes,
                         ::testing::Values(WakeCase{"unexpected", std::nullopt, 0ms, true},
                                           WakeCase{"expected", 10s, 0ms, false}, WakeCase{"late", 1ms, 20ms, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An idle loop wakes at the deadline even when nothing came, so work that comes later is not
// expected any more and wakes it.
TEST(MainInboxTest, TheDeadlineEndsTheExpectationOfAnIdleLoop) {
  WatchedContext context;
  MainInbox inbox(context.get());
  bool guardFired = false;
  GSource* guard = g_timeout_source_new_seconds(10);
  g_source_set_callback(
      guard,
      [](gpointer fired) -> gboolean {
        *static_cast<bool*>(fired) = true;
        return G_SOURCE_REMOVE;
      },
      &guardFired, nullptr);
  g_source_attach(guard, context.get());

  inbox.expect(20ms);
  context.waitingTurn();
  EXPECT_FALSE(guardFired) << "the loop slept past the inbox's deadline";

  int runs = 0;
  context.settle();
  postFromAnotherThread(inbox, [&] { ++runs; });
  context.turn();
  EXPECT_TRUE(context.woken);
  EXPECT_EQ(runs, 1);
  g_source_destroy(guard);
  g_source_unref(guard);
}

// Withdrawing the expectation runs what waited at once; destroying the inbox drops what still waits.
TEST(MainInboxTest, WithdrawnExpectationWakesAndDestroyedInboxDropsItsWork) {
  WatchedContext context;
  auto inbox = std::make_unique<MainInbox>(context.get());
  inbox->expect(10s);
  context.settle();
  int runs = 0;
  postFromAnotherThread(*inbox, [&] { ++runs; });
  inbox->expect(std::nullopt);
  context.turn();
  EXPECT_TRUE(context.woken);
  EXPECT_EQ(runs, 1);

  auto held = std::make_shared<int>(0);
  inbox->expect(10s);
  postFromAnotherThread(*inbox, [&runs, held] { ++runs; });
  EXPECT_EQ(held.use_count(), 2);
  inbox.reset();
  EXPECT_EQ(held.use_count(), 1) << "the dropped work was not released";
  context.settle();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace velmora::base
