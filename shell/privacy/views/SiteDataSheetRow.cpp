/*
 * Flattens the grouped list into table rows and works out which site row is chosen as keys,
 * removals and rebuilds change things. Choices are row indexes, valid only for the rows they were
 * made from, so across a rebuild they travel as keys and are looked up again. siteAfterRemoval
 * picks the successor from the rows before a removal, and siteChoiceAfterChange resolves it in the
 * rows that follow.
 */
#include "shell/privacy/views/SiteDataSheetRow.hpp"

#include <algorithm>

namespace velmora::privacy {
namespace {

std::vector<std::size_t> siteIndexes(const std::vector<SiteDataSheetRow>& rows) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].isSite()) out.push_back(i);
  }
  return out;
}

std::optional<std::size_t> indexOf(const std::vector<SiteDataSheetRow>& rows, const std::optional<SiteDataKey>& key) {
  if (!key) return std::nullopt;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].isSite() && rows[i].key() == *key) return i;
  }
  return std::nullopt;
}

}  // namespace

SiteDataSheetContents makeSiteDataSheetRows(const SiteDataList& list, std::int64_t siteCount, const std::string& query,
                                            const SiteDataWords& words,
                                            const std::function<std::string(const std::string&)>& noMatch) {
  SiteDataSheetContents out;
  // Nothing says "loading": the table stays empty until the sites are there.
  if (!list.isShown()) return out;
  const auto& groups = list.groups();
  if (groups.empty()) {
    // Sites are counted but no group is left, so the query matched nothing; a zero count means
    // there is no data at all.
    std::string text = siteCount != 0 ? noMatch(query) : words.empty;
    if (list.closed()) text += "\n" + words.closed;
    out.emptyText = std::move(text);
    return out;
  }
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto& group = groups[g];
    out.rows.push_back({SiteDataSheetRow::Kind::heading, group.heading, {}, group.group, g == 0, false});
    for (std::size_t r = 0; r < group.rows.size(); ++r) {
      // A lone site is both first and last of its group.
      out.rows.push_back(
          {SiteDataSheetRow::Kind::site, {}, group.rows[r], group.group, r == 0, r + 1 == group.rows.size()});
    }
    if (g == 0 && list.closed()) {
      out.rows.push_back({SiteDataSheetRow::Kind::note, words.closed, {}, group.group, false, false});
    }
  }
  return out;
}

std::optional<std::size_t> movedSiteChoice(const std::vector<SiteDataSheetRow>& rows, std::optional<std::size_t> choice,
                                           int delta) {
  const auto sites = siteIndexes(rows);
  if (sites.empty()) return std::nullopt;
  const auto at = choice ? std::find(sites.begin(), sites.end(), *choice) : sites.end();
  if (at == sites.end()) return delta > 0 ? sites.front() : sites.back();
  // The step is taken among site rows, so headings and notes are skipped. With sites at rows 1, 2
  // and 5, Down from row 2 goes from position 1 to 2, which is row 5; another Down gives 3,
  // clamped back to 2. Signed arithmetic lets Up from position 0 reach -1 before the clamp.
  const auto position = static_cast<std::ptrdiff_t>(at - sites.begin()) + delta;
  return sites[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(position, 0, std::ssize(sites) - 1))];
}

std::optional<SiteDataKey> siteAfterRemoval(const std::vector<SiteDataSheetRow>& rows, std::size_t index) {
  const auto sites = siteIndexes(rows);
  const auto at = std::find(sites.begin(), sites.end(), index);
  if (at == sites.end()) return std::nullopt;
  if (at + 1 != sites.end()) return rows[*(at + 1)].key();
  if (at != sites.begin()) return rows[*(at - 1)].key();
  return std::nullopt;
}

SiteDataChoiceUpdate siteChoiceAfterChange(const std::vector<SiteDataSheetRow>& old, std::optional<std::size_t> choice,
                                           const std::vector<SiteDataSheetRow>& rows,
                                           const std::optional<SiteDataRemoval>& removal) {
  std::optional<SiteDataKey> previous;
  // The old index is turned into a key while the old rows are at hand; an index out of range or on
  // another kind of row counts as no choice.
  if (choice && *choice < old.size() && old[*choice].isSite()) previous = old[*choice].key();
  // Gone means absent from the new rows. The removal's successor then wins even over a choice
  // moved elsewhere in the meantime.
  if (removal && !indexOf(rows, removal->site)) {
    // The notice tells of the newly chosen row; with nothing left to choose there is none.
    const auto next = indexOf(rows, removal->next);
    return {next, next.has_value()};
  }
  return {indexOf(rows, previous), false};
}

}  // namespace velmora::privacy
