/*
 * Checks the filter that lets only web addresses through an import. webAddress decides for one
 * text; webEntries and webPins are tested on whole lists, where what is dropped must be counted
 * and what is kept must stay in order.
 */
#include <gtest/gtest.h>

#include "shell/setup/WebOnly.hpp"
#include "shell/setup/tests/SetupFakes.hpp"

namespace velmora::setup {
namespace {

using fakes::folderEntry;
using fakes::tab;
using fakes::tabEntry;

TEST(WebOnly, OnlyHttpAndHttpsAddresses) {
  // The scheme is matched without regard to case. Unreadable and empty text gives no value, like a
  // refused scheme.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://a.example/", true},  {"http://a.example/x?y", true},
      {"HTTPS://A.EXAMPLE/", true},  {"javascript:alert(1)", false},
      {"file:///etc/passwd", false}, {"data:text/html,<b>", false},
      {"velmora://welcome", false},  {"ftp://a.example/", false},
      {"not an address", false},     {"", false},
  };
  for (const auto& [text, web] : cases) EXPECT_EQ(webAddress(text).has_value(), web) << text;
}

TEST(WebOnly, UnsafeEntriesAreSkippedAndCounted) {
  const auto kept = webEntries({tabEntry("A", "https://a.example/"), tabEntry("J", "javascript:alert(1)"),
                                folderEntry("F", {tab("B", "https://b.example/"), tab("L", "file:///home/u/x")}),
                                folderEntry("E", {tab("J", "JavaScript:void(0)")})});
  ASSERT_EQ(kept.entries.size(), 3u);
  // One tab is dropped at the top level and one inside each folder, making 3. Folder E loses its
  // only tab but stays as an empty folder and is not counted.
  EXPECT_EQ(kept.skipped, 3);
  EXPECT_EQ(kept.entries[1], folderEntry("F", {tab("B", "https://b.example/")}));
  EXPECT_EQ(kept.entries[2], folderEntry("E", {}));

  const auto pins = webPins({tab("X", "https://x.example/"), tab("L", "file:///tmp/a"), tab("Y", "http://y.example/")});
  ASSERT_EQ(pins.pages.size(), 2u);
  EXPECT_EQ(pins.skipped, 1);
  EXPECT_EQ(pins.pages[1].first.text(), "http://y.example/");
  EXPECT_EQ(pins.pages[1].second, "Y");
}

}  // namespace
}  // namespace velmora::setup
