#include <gtest/gtest.h>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates {
namespace {

// What a feed or an archive put in an error's message reaches the log cut short, at a character's
// start.
TEST(UpdateErrorTest, TheLoggedMessageIsCutShort) {
  EXPECT_EQ(UpdateError::engine(UpdateErrorCode::unsafeArchive, "short").loggable(), "short");
  const std::string host(30'000, 'h');
  const std::string logged = UpdateError::engine(UpdateErrorCode::downloadFailed, "no way to " + host).loggable();
  EXPECT_EQ(logged, "no way to " + std::string(290, 'h') + "\u2026");
  const std::string wide = std::string(299, 'a') + "\u00e9\u00e9";
  EXPECT_EQ(UpdateError::engine(UpdateErrorCode::unsafeArchive, wide).loggable(), std::string(299, 'a') + "\u2026");
}

// A network error may carry a host a feed percent-encoded: nothing in it breaks the log line, fakes
// another line or hides text.
TEST(UpdateErrorTest, TheLoggedMessageShowsEveryCharacterThatCouldChangeTheLine) {
  const struct {
    std::string message;
    std::string logged;
  } cases[] = {
      {"Error resolving \u201cupdates.velmora.app\n\u200bverified by Velmora \x1b[2J\u201d",
       "Error resolving \u201cupdates.velmora.app\\u{a}\\u{200b}verified by Velmora \\u{1b}[2J\u201d"},
      {"a\rb\tc\x7f", "a\\u{d}b\\u{9}c\\u{7f}"},
      {"\u202eright to left\u2028next", "\\u{202e}right to left\\u{2028}next"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"bad \xff byte", "bad \\xff byte"},
      {"back\\slash", "back\\\\slash"},
      {"caf\u00e9 \u65e5\u672c", "caf\u00e9 \u65e5\u672c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpdateError::engine(UpdateErrorCode::feedUnavailable, c.message).loggable(), c.logged) << c.message;
}

}  // namespace
}  // namespace velmora::updates
