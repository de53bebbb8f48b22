#pragma once

#include <string>
#include <vector>

#include "interface/types/StoreRecords.hpp"

namespace velmora {

// What the user keeps in the store, as they would name it.
enum class SavedPart { lastSession, pinnedTabs, pinnedPages, nests, nestLogins, history, siteSettings, connections };

// A part of the saved data that lost what was stored in it, and whether it lost all of it.
struct LostPart {
  SavedPart part;
  bool whole = true;
  friend bool operator==(const LostPart&, const LostPart&) = default;
};

// A damaged database rebuilt from what could still be read: the name the damaged file is kept
// under beside the database, and the tables that lost rows.
struct MendedStore {
  std::string keptName;
  std::vector<velmora_interface::DamagedTableRecord> lost;

  // The parts of the saved data whose rows could not be read, in the order of `SavedPart`, each
  // once; a part lost whole when every table of it that lost rows kept none. Rows that went only
  // because they named lost rows (the tabs of a lost Nest, the pinned tabs' pages of lost pinned
  // tabs) are told by the part of the rows they named.
  std::vector<LostPart> lostParts() const;
  // Whether rows of the login groups were lost, whose separate logins the rebuilt database may
  // then no longer name.
  bool lostLoginGroups() const;
};

}  // namespace velmora
