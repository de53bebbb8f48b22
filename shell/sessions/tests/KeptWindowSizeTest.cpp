/*
 * Checks which size is kept for a window that may be maximized or in full screen, where the size
 * shown is not the one to come back to.
 */
#include <gtest/gtest.h>

#include "shell/sessions/KeptWindowSize.hpp"

namespace velmora::sessions {
namespace {

TEST(KeptWindowSize, AFilledWindowKeepsTheSizeItHadBefore) {
  struct Case {
    const char* name;
    WindowSize shown;
    WindowSize before;
    WindowShowing showing;
    WindowSize kept;
  };
  // A remembered size of {0, 0} or {1200, -1} is unusable, so the size shown is kept even for a
  // filled window.
  const Case cases[] = {
      {"shown normally", {1200, 800}, {1440, 900}, WindowShowing::normal, {1200, 800}},
      {"maximized", {1600, 1000}, {1200, 800}, WindowShowing::maximized, {1200, 800}},
      {"in full screen", {1600, 1000}, {1200, 800}, WindowShowing::fullScreen, {1200, 800}},
      {"nothing remembered", {1600, 1000}, {0, 0}, WindowShowing::fullScreen, {1600, 1000}},
      {"half remembered", {1600, 1000}, {1200, -1}, WindowShowing::maximized, {1600, 1000}},
  };
  for (const Case& c : cases) EXPECT_EQ(keptWindowSize(c.shown, c.before, c.showing), c.kept) << c.name;
}

}  // namespace
}  // namespace velmora::sessions
