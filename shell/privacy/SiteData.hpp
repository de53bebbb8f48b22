#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/privacy/SiteDataList.hpp"
#include "shell/privacy/SiteDataNests.hpp"
#include "shell/privacy/SiteDataStores.hpp"
#include "shell/privacy/SiteDataSummary.hpp"
#include "shell/privacy/StoredSite.hpp"
#include "shell/storage/LoginGroup.hpp"
#include "shell/storage/Uuid.hpp"

namespace velmora::privacy {

// The model behind the Privacy pane's website-data row and the site data sheet: a summary of how
// many sites keep data and how much disk it takes, and, while the sheet is open, the sites grouped
// by login group and filtered by a search. One for the whole run; main thread only.
//
// Counts and list fetches carry generation numbers: a result is dropped when a newer count (or
// reload), or a newer fetch, began after it, or when the list was hidden meanwhile. The engine can
// fail to read or remove data; each failure is logged and the list is fetched again all the same,
// and a removal answers its failures so that the user can be told.
class SiteData {
 public:
  SiteData(SiteDataStores& stores, const SiteDataNests& nests, const base::Clock& clock);
  SiteData(const SiteData&) = delete;
  SiteData& operator=(const SiteData&) = delete;

  // Observable properties.
  const SiteDataSummary& summary() const { return summary_.get(); }
  void setSummary(SiteDataSummary summary) { summary_.set(std::move(summary)); }
  const SiteDataList& list() const { return list_.get(); }
  const std::string& query() const { return query_.get(); }
  std::int64_t siteCount() const { return siteCount_.get(); }

  // Counts the sites and bytes of every counted login group and sets the summary.
  base::Task<void> count();
  // Starts over: hides the list, clears the query and the fetched sites, then counts.
  base::Task<void> reload();
  // Shows the list as loading with an empty query, then fetches it.
  base::Task<void> loadList();
  // Fetches the sites of every counted login group and builds the list.
  base::Task<void> listSites();
  // Rebuilds the shown list from the fetched sites, the Nests and the query.
  void regroup();
  // Filters a shown list by the text; while the list is hidden or loading only the query changes.
  void search(std::string text);
  // Removes one site's data in one group, then fetches the list again. Only while it is shown.
  // Answers what the engine could not remove (nothing when all went), for the user.
  base::Task<SiteDataFailures> removeSite(std::string site, LoginGroup group);
  // Removes all data of every counted group, then fetches the list again. Only while it is shown.
  // Answers as `removeSite` does.
  base::Task<SiteDataFailures> removeAll();

  // The groups whose data is counted: shared first, then the groups the Nests use in Nest order,
  // then the separate groups Nests keep that no Nest uses; and the identifiers of those kept groups.
  std::pair<std::vector<LoginGroup>, std::vector<Uuid>> countedGroups() const;

 private:
  std::int64_t elapsedMilliseconds(std::chrono::nanoseconds start) const;

  base::Observable<SiteDataSummary> summary_;
  base::Observable<SiteDataList> list_{SiteDataList::hidden()};
  base::Observable<std::string> query_;
  base::Observable<std::int64_t> siteCount_{0};
  SiteDataStores& stores_;
  const SiteDataNests& nests_;
  const base::Clock& clock_;
  std::int64_t serial_ = 0;
  std::int64_t listSerial_ = 0;
  std::vector<StoredSite> sites_;
};

}  // namespace velmora::privacy
