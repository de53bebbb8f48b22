/*
 * Counts stored sites and bytes for the summary, and fetches, groups and filters the sites for the
 * open list. Both paths work out the login groups from the Nests and ask the stores for those
 * groups' records. The fetched sites are kept, so a search regroups them without another fetch.
 * Counting and listing have separate serials, so starting one doesn't cancel the other.
 */
#include "shell/privacy/SiteData.hpp"

#include <algorithm>
#include <limits>
#include <optional>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/privacy/SiteDataGrouping.hpp"

namespace velmora::privacy {

namespace {

void logFetchFailures(const SiteDataFailures& failures) {
  for (const std::string& failure : failures)
    log::siteData.error("the sites of a login group weren't read: {}", failure);
}

// Gives the record counts in the order of the groups: three sites in the first and one in the
// second make "3, 1". The log can tell the groups apart this way without their identifiers.
std::string perGroupCounts(const std::vector<LoginGroup>& groups, const std::vector<StoredSite>& sites) {
  std::string text;
  for (const LoginGroup& group : groups) {
    const auto count =
        std::count_if(sites.begin(), sites.end(), [&](const StoredSite& site) { return site.group == group; });
    if (!text.empty()) text += ", ";
    text += std::to_string(count);
  }
  return text;
}

}  // namespace

SiteData::SiteData(SiteDataStores& stores, const SiteDataNests& nests, const base::Clock& clock)
    : summary_(SiteDataSummary{core::siteDataCounting(), std::nullopt}),
      stores_(stores),
      nests_(nests),
      clock_(clock) {}

std::int64_t SiteData::elapsedMilliseconds(std::chrono::nanoseconds start) const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.continuous() - start).count();
}

std::pair<std::vector<LoginGroup>, std::vector<Uuid>> SiteData::countedGroups() const {
  std::vector<LoginGroup> groups{LoginGroup::shared()};
  std::vector<Uuid> kept;
  // While the Nests can't be edited their list isn't consulted, and the shared group alone is
  // counted.
  if (!nests_.nestsEditable()) return {groups, kept};
  const std::vector<Nest>& nests = nests_.nestList();
  for (const Nest& nest : nests) {
    if (std::find(groups.begin(), groups.end(), nest.group) == groups.end()) groups.push_back(nest.group);
  }
  // A second pass is needed because all groups in use must be known first. If one Nest keeps group
  // A and a later Nest uses A, A is already in the list and is not reported as kept; in a single
  // pass it would be, and `count` would then release the store of a group in use.
  for (const Nest& nest : nests) {
    if (!nest.keptGroup) continue;
    if (std::find(groups.begin(), groups.end(), LoginGroup::separate(*nest.keptGroup)) != groups.end()) continue;
    if (std::find(kept.begin(), kept.end(), *nest.keptGroup) != kept.end()) continue;
    kept.push_back(*nest.keptGroup);
  }
  for (const Uuid& id : kept) groups.push_back(LoginGroup::separate(id));
  return {groups, kept};
}

base::Task<void> SiteData::count() {
  const std::int64_t serial = ++serial_;
  const std::chrono::nanoseconds start = clock_.continuous();
  auto [groups, kept] = countedGroups();
  SiteDataFetch fetched = co_await stores_.records(groups);
  logFetchFailures(fetched.failures);
  std::optional<std::uint64_t> bytes = co_await stores_.bytesOnDisk(groups);
  // The kept groups' stores are needed again only when the list shows; let them go either way,
  // even when a newer count owns the summary now.
  if (list_.peek().state() == SiteDataList::State::hidden) stores_.releaseStores(kept);
  if (serial != serial_) co_return;
  const std::int64_t sites = countSiteDataSites(fetched.sites);
  // The core takes a 32-bit count. A plain cast would turn 4294967296 into 0; clamping gives
  // 4294967295 instead.
  const auto clamped =
      static_cast<std::uint32_t>(std::clamp<std::int64_t>(sites, 0, std::numeric_limits<std::uint32_t>::max()));
  velmora_interface::SiteDataSummaryRecord record = core::siteDataSummary(bytes, clamped);
  summary_.set(SiteDataSummary{std::move(record.text), std::move(record.figure)});
  log::siteData.notice("counted {} sites in {} login groups ({}), {}, in {} ms", sites, groups.size(),
                       perGroupCounts(groups, fetched.sites), bytes ? "with a figure" : "no figure",
                       elapsedMilliseconds(start));
}

base::Task<void> SiteData::reload() {
  // Drops a count that is still running. A list fetch still running is dropped too, because it
  // finds the list hidden or, if the list was opened again, a newer list serial.
  ++serial_;
  list_.set(SiteDataList::hidden());
  query_.set("");
  sites_.clear();
  siteCount_.set(0);
  co_await count();
}

base::Task<void> SiteData::loadList() {
  query_.set("");
  // The list must leave the hidden state before the fetch, since `listSites` discards its result
  // for a hidden list.
  list_.set(SiteDataList::loading());
  co_await listSites();
}

base::Task<void> SiteData::listSites() {
  const std::int64_t serial = ++listSerial_;
  const std::chrono::nanoseconds start = clock_.continuous();
  std::vector<LoginGroup> groups = countedGroups().first;
  SiteDataFetch fetched = co_await stores_.records(groups);
  logFetchFailures(fetched.failures);
  if (serial != listSerial_ || list_.peek().state() == SiteDataList::State::hidden) co_return;
  sites_ = std::move(fetched.sites);
  siteCount_.set(countSiteDataSites(sites_));
  // The query is read now and not when the fetch began, so text typed while the list was loading
  // already filters it.
  regroup();
  log::siteData.notice("listed {} sites in {} login groups in {} ms", siteCount_.peek(), groups.size(),
                       elapsedMilliseconds(start));
}

void SiteData::regroup() {
  list_.set(SiteDataList::shown(groupSiteData(nests_.nestList(), sites_, query_.peek()), !nests_.nestsEditable()));
}

void SiteData::search(std::string text) {
  if (text == query_.peek()) return;
  query_.set(std::move(text));
  if (list_.peek().isShown()) regroup();
}

// The failures returned are those of the removal alone; failures of the fetch that follows are
// only logged.
base::Task<SiteDataFailures> SiteData::removeSite(std::string site, LoginGroup group) {
  if (!list_.peek().isShown()) co_return SiteDataFailures{};
  const std::chrono::nanoseconds start = clock_.continuous();
  SiteDataFailures failures = co_await stores_.removeSite(std::move(site), group);
  if (failures.empty()) {
    log::siteData.notice("removed 1 site in 1 login group in {} ms", elapsedMilliseconds(start));
  } else {
    for (const std::string& failure : failures) log::siteData.error("a site's data wasn't removed: {}", failure);
  }
  // What the engine kept or lost is read again either way.
  co_await listSites();
  co_return failures;
}

base::Task<SiteDataFailures> SiteData::removeAll() {
  if (!list_.peek().isShown()) co_return SiteDataFailures{};
  const std::chrono::nanoseconds start = clock_.continuous();
  // The groups come from the Nests as they are now and not from the rows on screen, so a search
  // doesn't narrow what is removed.
  std::vector<LoginGroup> groups = countedGroups().first;
  // The site count and the number of groups are taken before the wait: the count can change
  // meanwhile, and the vector is moved into the call.
  const std::int64_t sites = siteCount_.peek();
  const std::size_t groupCount = groups.size();
  SiteDataFailures failures = co_await stores_.removeAll(std::move(groups));
  if (failures.empty()) {
    log::siteData.notice("removed all data of {} sites in {} login groups in {} ms", sites, groupCount,
                         elapsedMilliseconds(start));
  } else {
    for (const std::string& failure : failures) log::siteData.error("a login group's data wasn't removed: {}", failure);
  }
  co_await listSites();
  co_return failures;
}

}  // namespace velmora::privacy
