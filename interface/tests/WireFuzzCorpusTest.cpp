/*
 * Replays the stored inputs of three wire fuzz targets as an ordinary test; a replay that returns
 * 0 fails, so an empty corpus cannot pass unnoticed.
 */
#include <gtest/gtest.h>

#include "fuzz/CorpusReplay.hpp"
#include "fuzz/WireFuzzTargets.hpp"

TEST(WireFuzzCorpus, EveryKeptInputPassesItsTarget) {
  const struct {
    const char* target;
    void (*run)(std::string_view);
  } targets[] = {
      {"session_save", velmora_fuzz::wire::session_save},
      {"tab_entries", velmora_fuzz::wire::tab_entries},
      {"page_menu_items", velmora_fuzz::wire::page_menu_items},
  };
  for (const auto& t : targets) EXPECT_GT(velmora_fuzz::replay_corpus(t.target, t.run), 0u) << t.target;
}
