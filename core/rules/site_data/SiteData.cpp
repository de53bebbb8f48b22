#include "core/rules/site_data/SiteData.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core/rules/download/DownloadWords.hpp"
#include "core/rules/find/CountText.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::site_data {

namespace vi = velmora_interface;

namespace {

constexpr std::string_view noSites = "No sites keep data on this computer.";
constexpr std::string_view suchAs = "such as cookies and saved logins.";

std::string_view wordOf(Kind kind) {
  switch (kind) {
    case Kind::cookies:
      return "cookies";
    case Kind::cache:
      return "cache";
    case Kind::siteStorage:
      break;
  }
  return "site storage";
}

// One section of the list: a login group (none for the shared one) and its heading.
struct Section {
  std::optional<std::string> group;
  std::string heading;
};

std::optional<std::string> upper(const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return text::toUpper(*id);
}

std::string joinedNames(const std::vector<std::string>& names) { return fmt::format("{}", fmt::join(names, ", ")); }

std::vector<Section> sectionsOf(const std::vector<vi::SiteDataNestRecord>& nests) {
  std::vector<Section> sections;
  std::vector<std::string> sharing;
  for (const auto& nest : nests) {
    if (!nest.group) sharing.push_back(nest.name);
  }
  sections.push_back({std::nullopt, sharing.empty() ? "Shared" : "Shared: " + joinedNames(sharing)});

  auto namesWhere = [&](auto&& field, const std::string& id) {
    std::vector<std::string> names;
    for (const auto& nest : nests) {
      if (upper(field(nest)) == id) names.push_back(nest.name);
    }
    return names;
  };
  auto groupOf = [](const vi::SiteDataNestRecord& nest) { return nest.group; };
  auto keptOf = [](const vi::SiteDataNestRecord& nest) { return nest.keptGroup; };

  std::vector<std::string> separate;
  for (const auto& nest : nests) {
    if (!nest.group) continue;
    std::string id = text::toUpper(*nest.group);
    if (std::find(separate.begin(), separate.end(), id) != separate.end()) continue;
    separate.push_back(id);
    sections.push_back({id, joinedNames(namesWhere(groupOf, id))});
  }
  std::vector<std::string> kept;
  for (const auto& nest : nests) {
    if (!nest.keptGroup) continue;
    std::string id = text::toUpper(*nest.keptGroup);
    if (std::find(separate.begin(), separate.end(), id) != separate.end()) continue;
    if (std::find(kept.begin(), kept.end(), id) != kept.end()) continue;
    kept.push_back(id);
    sections.push_back({id, "Kept for " + joinedNames(namesWhere(keptOf, id))});
  }
  return sections;
}

struct Row {
  std::string site;
  std::string lowered;
  std::set<Kind> kinds;
};

// `groups` holds the upper-cased login group of each record.
std::vector<vi::SiteDataRowRecord> rows_of(const Section& section, const std::vector<vi::SiteDataSiteRecord>& records,
                                           const std::vector<std::optional<std::string>>& groups,
                                           std::string_view query) {
  std::vector<Row> rows;
  std::unordered_map<std::string_view, std::size_t> rowOfSite;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& record = records[i];
    if (groups[i] != section.group) continue;
    std::string lowered = text::toLower(record.site);
    if (!query.empty() && lowered.find(query) == std::string::npos) continue;
    auto [place, added] = rowOfSite.try_emplace(record.site, rows.size());
    if (added) rows.push_back(Row{record.site, std::move(lowered), {}});
    for (const auto& name : record.kinds) rows[place->second].kinds.insert(kind_of(name));
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.lowered != b.lowered) return a.lowered < b.lowered;
    return a.site < b.site;
  });

  std::vector<vi::SiteDataRowRecord> out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::string kinds = kinds_text(row.kinds);
    std::string spoken = fmt::format("{}, in {}", kinds, section.heading);
    out.push_back(vi::SiteDataRowRecord{row.site, std::move(kinds), std::move(spoken), "Remove " + row.site});
  }
  return out;
}

}  // namespace

Kind kind_of(std::string_view typeName) {
  if (typeName == "WKWebsiteDataTypeCookies") return Kind::cookies;
  if (typeName == "WKWebsiteDataTypeDiskCache" || typeName == "WKWebsiteDataTypeFetchCache" ||
      typeName == "WKWebsiteDataTypeMemoryCache") {
    return Kind::cache;
  }
  return Kind::siteStorage;
}

std::string kinds_text(const std::set<Kind>& kinds) {
  std::vector<std::string_view> words;
  for (Kind kind : kinds) words.push_back(wordOf(kind));
  if (words.empty()) words.push_back(wordOf(Kind::siteStorage));
  std::string text(words.front());
  for (std::size_t i = 1; i < words.size(); ++i) {
    text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  // Every word starts with an ASCII letter, so upper-casing the first character is one byte.
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string sites_text(std::uint64_t sites) {
  if (sites == 1) return "1 site";
  return fmt::format("{} sites", find::count_text(sites));
}

vi::SiteDataWordsRecord site_data_words() {
  return vi::SiteDataWordsRecord{
      "Site data",
      "Manage site data\u2026",
      "Site data",
      "Removing a site's data signs you out of it in those Nests. Open tabs stay.",
      "Search sites",
      std::string(noSites),
      "Velmora can't read your Nests this launch, so only shared logins show.",
      "Remove",
      "Remove all\u2026",
      "Done",
  };
}

std::vector<vi::SiteDataGroupRecord> site_data_groups(const std::vector<vi::SiteDataNestRecord>& nests,
                                                      const std::vector<vi::SiteDataSiteRecord>& records,
                                                      std::string_view query) {
  const std::string wanted = text::toLower(text::trimWhiteSpace(query));
  std::vector<std::optional<std::string>> recordGroups;
  recordGroups.reserve(records.size());
  for (const auto& record : records) recordGroups.push_back(upper(record.group));
  std::vector<vi::SiteDataGroupRecord> groups;
  for (auto& section : sectionsOf(nests)) {
    auto rows = rows_of(section, records, recordGroups, wanted);
    if (rows.empty()) continue;
    groups.push_back(vi::SiteDataGroupRecord{std::move(section.group), std::move(section.heading), std::move(rows)});
  }
  return groups;
}

vi::SiteDataSummaryRecord site_data_summary(std::optional<std::uint64_t> bytes, std::uint32_t sites) {
  if (sites == 0) return {std::string(noSites), std::nullopt};
  if (bytes) {
    std::string figure = download::download_size(*bytes);
    return {fmt::format("{} from {}, {}", figure, sites_text(sites), suchAs), figure};
  }
  return {fmt::format("{} {} data, {}", sites_text(sites), sites == 1 ? "keeps" : "keep", suchAs), std::nullopt};
}

vi::SiteDataRemoveAllRecord site_data_remove_all(std::uint32_t sites) {
  return vi::SiteDataRemoveAllRecord{
      "Remove all site data?",
      fmt::format("The data of {} goes from every Nest, and you're signed out of them. Open tabs, saved passwords, "
                  "history and saved permissions stay.",
                  sites_text(sites)),
      "Remove all data", "Cancel"};
}

std::uint32_t site_data_site_count(const std::vector<vi::SiteDataSiteRecord>& records) {
  std::unordered_set<std::string> sites;
  for (const auto& record : records) sites.insert(text::toLower(record.site));
  return static_cast<std::uint32_t>(std::min<std::size_t>(sites.size(), std::numeric_limits<std::uint32_t>::max()));
}

std::string site_data_counting() { return "Counting site data\u2026"; }

std::string site_data_no_match(std::string_view query) {
  return fmt::format("No sites match \u201C{}\u201D.", text::trimWhiteSpace(query));
}

}  // namespace velmora_core::site_data
