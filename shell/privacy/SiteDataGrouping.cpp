/*
 * Translates between the shell's types and the core's records for the website-data list. Login
 * groups cross as text, with no value for the shared group, and are parsed back on return.
 * Counting, filtering, wording and order are left to the core, and its order is kept here.
 */
#include "shell/privacy/SiteDataGrouping.hpp"

#include <optional>
#include <string>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::privacy {

namespace {

namespace vi = velmora_interface;

// The shared group must be handled first, because the line after it uses the separate identifier
// without checking that there is one.
std::optional<std::string> groupText(const LoginGroup& group) {
  if (group.isShared()) return std::nullopt;
  return group.separateId()->text();
}

std::vector<vi::SiteDataSiteRecord> siteRecords(const std::vector<StoredSite>& sites) {
  std::vector<vi::SiteDataSiteRecord> records;
  records.reserve(sites.size());
  for (const StoredSite& site : sites)
    records.push_back(vi::SiteDataSiteRecord{groupText(site.group), site.site, site.kinds});
  return records;
}

}  // namespace

std::int64_t countSiteDataSites(const std::vector<StoredSite>& sites) {
  return static_cast<std::int64_t>(core::siteDataSiteCount(siteRecords(sites)));
}

std::vector<SiteDataGroup> groupSiteData(const std::vector<Nest>& nests, const std::vector<StoredSite>& sites,
                                         std::string_view query) {
  std::vector<vi::SiteDataNestRecord> nestRecords;
  nestRecords.reserve(nests.size());
  for (const Nest& nest : nests) {
    // What a Nest keeps is passed apart from the group it uses, so a Nest in the shared group can
    // still name a separate one.
    std::optional<std::string> kept;
    if (nest.keptGroup) kept = nest.keptGroup->text();
    nestRecords.push_back(vi::SiteDataNestRecord{nest.name, groupText(nest.group), std::move(kept)});
  }
  std::vector<SiteDataGroup> groups;
  for (vi::SiteDataGroupRecord& record : core::siteDataGroups(nestRecords, siteRecords(sites), query)) {
    // The reverse of `groupText`: a record without a group stands for the shared one.
    LoginGroup group = LoginGroup::shared();
    if (record.group) {
      std::optional<Uuid> id = Uuid::parse(*record.group);
      if (!id) continue;
      group = LoginGroup::separate(*id);
    }
    std::vector<SiteDataRow> rows;
    rows.reserve(record.rows.size());
    for (vi::SiteDataRowRecord& row : record.rows) {
      rows.push_back(
          SiteDataRow{std::move(row.site), std::move(row.kinds), std::move(row.spoken), std::move(row.removeSpoken)});
    }
    groups.push_back(SiteDataGroup{group, std::move(record.heading), std::move(rows)});
  }
  return groups;
}

}  // namespace velmora::privacy
