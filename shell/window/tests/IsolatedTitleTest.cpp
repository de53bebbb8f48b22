#include <gtest/gtest.h>

#include "shell/window/IsolatedTitle.hpp"

namespace velmora::window {
namespace {

// FSI, PDI, RLO, RLI and PDF in UTF-8.
#define FSI "\xE2\x81\xA8"
#define PDI "\xE2\x81\xA9"
#define RLO "\xE2\x80\xAE"
#define RLI "\xE2\x81\xA7"
#define PDF "\xE2\x80\xAC"

TEST(IsolatedTitle, APageTitleStaysInsideItsOwnIsolate) {
  const std::pair<const char*, const char*> cases[] = {
      {"Plain page", FSI "Plain page" PDI},
      {RLO "gpj.exe", FSI RLO "gpj.exe" PDI},
      {"a " RLO "b" PDF " c", FSI "a " RLO "b" PDF " c" PDI},
      // An end of isolate the title did not open would end ours: dropped.
      {PDI RLO "evil", FSI RLO "evil" PDI},
      {"x" PDI PDI, FSI "x" PDI},
      // Its own isolates are kept, and closed when left open.
      {RLI "inner" PDI " outer", FSI RLI "inner" PDI " outer" PDI},
      {RLI "open", FSI RLI "open" PDI PDI},
      {"", FSI PDI},
      // A title isolated whole already is not wrapped again; one that only begins and ends so is.
      {FSI RLO "gpj.exe" PDI, FSI RLO "gpj.exe" PDI},
      {FSI "a" PDI FSI "b" PDI, FSI FSI "a" PDI FSI "b" PDI PDI},
      {FSI RLI "x" PDI PDI, FSI RLI "x" PDI PDI},
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", FSI "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D" PDI},
  };
  for (const auto& [title, expected] : cases) EXPECT_EQ(isolatedTitle(title), expected) << title;
}

}  // namespace
}  // namespace velmora::window
