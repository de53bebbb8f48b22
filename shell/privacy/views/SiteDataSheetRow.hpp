#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/SiteDataRecords.hpp"
#include "shell/privacy/SiteDataList.hpp"
#include "shell/privacy/SiteDataRow.hpp"
#include "shell/storage/LoginGroup.hpp"

// What the site data sheet's table shows, and how its choice of a site moves: pure, so that each
// rule is tested without a display.
namespace velmora::privacy {

using SiteDataWords = velmora_interface::SiteDataWordsRecord;

// A site row is known by its site and its login group together: the same site in two groups is two
// rows. The choice and a removal under way are kept by key, so they outlive a rebuild of the rows.
struct SiteDataKey {
  std::string site;
  LoginGroup group = LoginGroup::shared();
  friend bool operator==(const SiteDataKey&, const SiteDataKey&) = default;
};

// One row of the table: a group's heading, a site of the group, or the note that only shared logins
// show.
struct SiteDataSheetRow {
  enum class Kind { heading, site, note };
  Kind kind = Kind::heading;
  // The heading's or the note's text.
  std::string text;
  // For a site row: the site, its group and its place in the group. A heading's `isFirst` says it
  // heads the first group.
  SiteDataRow site;
  LoginGroup group = LoginGroup::shared();
  bool isFirst = false;
  bool isLast = false;

  bool isSite() const { return kind == Kind::site; }
  SiteDataKey key() const { return {site.site, group}; }
  friend bool operator==(const SiteDataSheetRow&, const SiteDataSheetRow&) = default;
};

// The rows for the model's list and the text shown instead of the table, if any. `noMatch` words the
// text for a query that matches no site.
struct SiteDataSheetContents {
  std::vector<SiteDataSheetRow> rows;
  std::optional<std::string> emptyText;
  friend bool operator==(const SiteDataSheetContents&, const SiteDataSheetContents&) = default;
};
SiteDataSheetContents makeSiteDataSheetRows(const SiteDataList& list, std::int64_t siteCount, const std::string& query,
                                            const SiteDataWords& words,
                                            const std::function<std::string(const std::string&)>& noMatch);

// The choice after an arrow key: Down (+1) from no choice takes the first site, Up (-1) the last;
// otherwise it moves among the site rows and stops at either end. None when no row is a site.
std::optional<std::size_t> movedSiteChoice(const std::vector<SiteDataSheetRow>& rows, std::optional<std::size_t> choice,
                                           int delta);

// The site row to choose once the site at `index` is gone: the next site row (across groups), else
// the previous one, else none.
std::optional<SiteDataKey> siteAfterRemoval(const std::vector<SiteDataSheetRow>& rows, std::size_t index);

// A removal under way: the site going, and the site to choose once it has gone.
struct SiteDataRemoval {
  SiteDataKey site;
  std::optional<SiteDataKey> next;
};
// The choice when the rows change from `old` to `rows`. A removal whose site is gone moves the choice
// to its `next` and asks for a notice of the new choice; a removal whose site is still listed (not shown yet, or it
// failed) keeps the previous choice. Either way the removal is done with.
struct SiteDataChoiceUpdate {
  std::optional<std::size_t> choice;
  bool notice = false;
  friend bool operator==(const SiteDataChoiceUpdate&, const SiteDataChoiceUpdate&) = default;
};
SiteDataChoiceUpdate siteChoiceAfterChange(const std::vector<SiteDataSheetRow>& old, std::optional<std::size_t> choice,
                                           const std::vector<SiteDataSheetRow>& rows,
                                           const std::optional<SiteDataRemoval>& removal);

}  // namespace velmora::privacy
