/*
 * Replays the kept inputs of each fuzz target through its function as an ordinary test. A result
 * of 0 fails, so a corpus that yields nothing can't pass unnoticed.
 */
#include <gtest/gtest.h>

#include "fuzz/CorpusReplay.hpp"
#include "fuzz/ImportFuzzTargets.hpp"

TEST(FuzzCorpus, EveryKeptInputPassesItsTarget) {
  const struct {
    const char* target;
    void (*run)(std::string_view);
  } targets[] = {
      {"sidebar_file", velmora_fuzz::sidebar_file},
      {"chrome", velmora_fuzz::chrome},
      {"arc", velmora_fuzz::arc},
      {"zip", velmora_fuzz::zip},
      {"safari", velmora_fuzz::safari},
  };
  for (const auto& t : targets) EXPECT_GT(velmora_fuzz::replay_corpus(t.target, t.run), 0u) << t.target;
}
