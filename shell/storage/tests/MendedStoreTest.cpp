#include <gtest/gtest.h>

#include <vector>

#include "shell/storage/MendedStore.hpp"

namespace velmora {
namespace {

// Each table that lost rows counts for the part of the saved data it holds, each part once and in
// the order of the parts; a part is lost whole when none of its damaged tables kept a row.
TEST(MendedStoreTest, LostTablesAreNamedByThePartOfTheSavedDataTheyHold) {
  struct Case {
    std::vector<velmora_interface::DamagedTableRecord> lost;
    std::vector<LostPart> parts;
    bool loginGroups = false;
  };
  const std::vector<Case> cases{
      {{}, {}},
      {{{"session_tabs", 0}, {"session_windows", 0}}, {{SavedPart::lastSession, true}}},
      {{{"session_pinned", 0}, {"pinned_tabs", 0}}, {{SavedPart::lastSession, true}, {SavedPart::pinnedTabs, true}}},
      {{{"history_visits", 10}, {"history_items", 0}}, {{SavedPart::history, false}}},
      {{{"login_groups", 0}, {"nests", 2}}, {{SavedPart::nests, false}, {SavedPart::nestLogins, true}}, true},
      {{{"connections", 5}, {"site_zoom", 0}, {"site_permissions", 1}},
       {{SavedPart::siteSettings, false}, {SavedPart::connections, false}}},
      {{{"a_table_of_later_versions", 0}}, {}},
  };
  for (const auto& c : cases) {
    const MendedStore mended{"velmora-damaged-x.db", c.lost};
    EXPECT_EQ(mended.lostParts(), c.parts) << c.lost.size();
    EXPECT_EQ(mended.lostLoginGroups(), c.loginGroups);
  }
}

}  // namespace
}  // namespace velmora
