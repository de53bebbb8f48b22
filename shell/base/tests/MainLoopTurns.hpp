#pragma once

#include <glib.h>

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

}  // namespace velmora::base::testing
