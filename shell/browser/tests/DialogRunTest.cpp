/*
 * Checks by table which run of dialogs dialogRunFor puts a tab's new dialog in, given the previous
 * run, the site, the page and the time.
 */
#include <gtest/gtest.h>

#include "shell/browser/DialogRun.hpp"

namespace velmora::browser {
namespace {

using std::chrono::seconds;

// The same page keeps its run even at 100000 seconds. Another page of the same site joins it for
// 10 seconds: 110 - 100 = 10 still joins, 111 - 100 = 11 starts afresh with 0 and false. Joining
// changes the page number alone and leaves the time at 100, so going from page to page does not
// stretch the window.
TEST(DialogRun, WhichRunANewDialogJoins) {
  const DialogRun running{"https://a.example", 4, 3, true, seconds(100)};
  struct Case {
    const char* name;
    std::optional<DialogRun> previous;
    const char* site;
    int page;
    seconds now;
    DialogRun expected;
  };
  const Case cases[] = {
      {"the tab's first",
       std::nullopt,
       "https://a.example",
       1,
       seconds(5),
       {"https://a.example", 1, 0, false, seconds(5)}},
      {"the same page, however late", running, "https://a.example", 4, seconds(100000), running},
      {"the site's next page within the window",
       running,
       "https://a.example",
       5,
       seconds(110),
       {"https://a.example", 5, 3, true, seconds(100)}},
      {"the site's next page after the window",
       running,
       "https://a.example",
       5,
       seconds(111),
       {"https://a.example", 5, 0, false, seconds(111)}},
      {"another site's page at once",
       running,
       "https://b.example",
       5,
       seconds(100),
       {"https://b.example", 5, 0, false, seconds(100)}},
      // A clock that went back is no reason to keep a block.
      {"a time before the run's last dialog",
       running,
       "https://a.example",
       5,
       seconds(50),
       {"https://a.example", 5, 0, false, seconds(50)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogRunFor(c.previous, c.site, c.page, c.now), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velmora::browser
