#pragma once

#include <glib.h>

#include <chrono>
#include <thread>

namespace velmora::base::testing {

// Runs one turn of the thread-default main context at a time until nothing is ready, at most
// `limit` turns; answers the number of turns that dispatched something.
inline int runPendingTurns(int limit = 100) {
  GMainContext* context = g_main_context_ref_thread_default();
  int turns = 0;
  while (turns < limit && g_main_context_iteration(context, FALSE)) ++turns;
  g_main_context_unref(context);
  return turns;
}

// Turns the thread-default main context until `done` holds or `limit` has passed, for answers that
// come from other threads; answers whether `done` holds.
template <class Done>
[[nodiscard]] bool turnUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    runPendingTurns();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Turns the thread-default main context for the given time, for a test that shows something does
// not happen in it.
inline void turnFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    runPendingTurns();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace velmora::base::testing
