#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/privacy/SiteDataGroup.hpp"
#include "shell/privacy/StoredSite.hpp"
#include "shell/storage/Nest.hpp"

namespace velmora::privacy {

// The number of distinct sites among the records, as the core counts them.
std::int64_t countSiteDataSites(const std::vector<StoredSite>& sites);

// The website-data list of the Nests' login groups, filtered by the query, with the core's
// headings and row texts, in display order. A group the core answers with an identifier that is
// not a UUID is left out.
std::vector<SiteDataGroup> groupSiteData(const std::vector<Nest>& nests, const std::vector<StoredSite>& sites,
                                         std::string_view query);

}  // namespace velmora::privacy
