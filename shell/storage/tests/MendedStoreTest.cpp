#include <gtest/gtest.h>

#include <vector>

#include "shell/storage/MendedStore.hpp"

namespace velmora {
namespace {

// Each table whose rows could not be read counts for the part of the saved data it holds, each
// part once and in the order of the parts; a part is lost whole when none of its damaged tables
// kept a row. Rows that went only because they named lost rows are told by the part they named:
// the pinned tabs' copies of lost pinned tabs are the pinned tabs, never the windows of last time.
TEST(MendedStoreTest, LostTablesAreNamedByThePartOfTheSavedDataTheyHold) {
  struct Case {
    std::vector<velmora_interface::DamagedTableRecord> lost;
    std::vector<LostPart> parts;
    bool loginGroups = false;
  };
  const std::vector<Case> cases{
      {{}, {}},
      {{{"session_tabs", 0, true}, {"session_windows", 0, true}}, {{SavedPart::lastSession, true}}},
      {{{"session_pinned", 0, false}, {"session_active_pinned", 0, false}, {"pinned_tabs", 0, true}},
       {{SavedPart::pinnedTabs, true}}},
      {{{"session_pinned", 0, true}}, {{SavedPart::pinnedPages, true}}},
      {{{"nests", 0, true}, {"session_tabs", 3, false}, {"session_folders", 0, false}}, {{SavedPart::nests, true}}},
      {{{"history_visits", 10, true}, {"history_items", 0, true}}, {{SavedPart::history, false}}},
      {{{"login_groups", 0, true}, {"nests", 2, true}},
       {{SavedPart::nests, false}, {SavedPart::nestLogins, true}},
       true},
      {{{"connections", 5, true}, {"site_zoom", 0, true}, {"site_permissions", 1, true}},
       {{SavedPart::siteSettings, false}, {SavedPart::connections, false}}},
      {{{"a_table_of_later_versions", 0, true}}, {}},
  };
  for (const auto& c : cases) {
    const MendedStore mended{"velmora-damaged-x.db", c.lost};
    EXPECT_EQ(mended.lostParts(), c.parts) << c.lost.size();
    EXPECT_EQ(mended.lostLoginGroups(), c.loginGroups);
  }
}

}  // namespace
}  // namespace velmora
