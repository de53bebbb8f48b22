#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/SiteDataRecords.hpp"

// Everything the user reads about stored website data: the site list grouped by login group,
// the summary line, the remove-all question and the fixed words of the sheet.
namespace velmora_core::site_data {

// The kind of stored data, in the order the words list them.
enum class Kind { cookies, cache, siteStorage };

// The kind of a web engine data type name ("WKWebsiteDataTypeCookies"); unknown names are site storage.
Kind kind_of(std::string_view typeName);

// "Cookies, cache and site storage"; an empty set reads "Site storage".
std::string kinds_text(const std::set<Kind>& kinds);

// "1 site", "1,234 sites".
std::string sites_text(std::uint64_t sites);

velmora_interface::SiteDataWordsRecord site_data_words();

std::vector<velmora_interface::SiteDataGroupRecord> site_data_groups(
    const std::vector<velmora_interface::SiteDataNestRecord>& nests,
    const std::vector<velmora_interface::SiteDataSiteRecord>& records, std::string_view query);

velmora_interface::SiteDataSummaryRecord site_data_summary(std::optional<std::uint64_t> bytes, std::uint32_t sites);

velmora_interface::SiteDataRemoveAllRecord site_data_remove_all(std::uint32_t sites);

// Distinct sites over every login group, compared after lower-casing.
std::uint32_t site_data_site_count(const std::vector<velmora_interface::SiteDataSiteRecord>& records);

std::string site_data_counting();

std::string site_data_no_match(std::string_view query);

}  // namespace velmora_core::site_data
