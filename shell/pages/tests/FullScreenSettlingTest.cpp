/*
 * Runs settleFullScreen over a table of standings, each a set of flags for the page, the engine
 * and the window, and compares the whole settling it answers.
 */
#include <gtest/gtest.h>

#include "shell/pages/hosting/FullScreenSettling.hpp"

namespace velmora::pages {
namespace {

struct Case {
  const char* what;
  FullScreenStanding standing;
  FullScreenSettling settling;
};

TEST(FullScreenSettlingTest, ThePagesWordDecides) {
  // Flags a row leaves out take their defaults, so it names just what matters to it. The window
  // leaves when it is full screen without the page, as in {.windowFull = true}, unless
  // windowWasFull is set too.
  const Case cases[] = {
      {"in, as told", {.pageIn = true, .told = true, .engineIn = true, .windowFull = true}, {}},
      {"out, as told, window back", {}, {.stopFollowing = true}},
      {"stuck on the way in: the window full screen with nothing in it",
       {.told = true, .engineIn = true, .windowFull = true},
       {.tell = false, .windowLeaves = true}},
      {"stuck after the window manager gave the window back (F11)", {.told = true, .engineIn = true}, {.tell = false}},
      {"the engine said it left, the window stays full screen", {.windowFull = true}, {.windowLeaves = true}},
      {"the user's own full screen stays", {.told = true, .windowFull = true, .windowWasFull = true}, {.tell = false}},
      {"in, though the engine's last word was out", {.pageIn = true, .windowFull = true}, {.tell = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(settleFullScreen(c.standing), c.settling) << c.what;
}

}  // namespace
}  // namespace velmora::pages
