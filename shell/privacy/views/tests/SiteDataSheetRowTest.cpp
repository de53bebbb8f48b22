/*
 * Checks how the site data list becomes the flat rows of the sheet, and how the choice moves over
 * them. Headings and notes share the index range with sites, so each rule has to step over rows
 * that can't be chosen. Keys, not indexes, carry a choice from one set of rows to the next, since
 * a change of rows shifts the indexes. The helpers below build the small lists that the tests
 * share.
 */
#include <gtest/gtest.h>

#include "shell/privacy/views/SiteDataSheetRow.hpp"

namespace velmora::privacy {
namespace {

using Kind = SiteDataSheetRow::Kind;

// A fixed id, so that the group, and the keys made from it, are the same in each list built here.
const LoginGroup kWork = LoginGroup::separate(*Uuid::parse("6f1c2a3e-0d4b-4c5a-9e8f-112233445566"));

SiteDataWords words() {
  SiteDataWords w;
  w.empty = "No sites keep data on this computer.";
  w.closed = "Velmora can't read your Nests this launch, so only shared logins show.";
  return w;
}

std::string noMatch(const std::string& query) { return "No sites match \u201c" + query + "\u201d."; }

SiteDataRow site(const std::string& name) { return {name, "Cookies", name + ", Cookies", "Remove " + name}; }

// Puts a.example in both groups, so that a rule going by the site's name alone would mix up the
// two rows.
SiteDataList twoGroups(bool closed = false) {
  return SiteDataList::shown({{LoginGroup::shared(), "Shared: Home", {site("a.example"), site("b.example")}},
                              {kWork, "Work", {site("a.example")}}},
                             closed);
}

std::vector<Kind> kinds(const std::vector<SiteDataSheetRow>& rows) {
  std::vector<Kind> out;
  for (const auto& row : rows) out.push_back(row.kind);
  return out;
}

TEST(SiteDataSheetRowTest, RowsAndTheTextInsteadOfThem) {
  // Hidden or loading: nothing, and nothing says so.
  for (const auto& list : {SiteDataList::hidden(), SiteDataList::loading()}) {
    // A count of 3 is passed although no rows come out: neither state may fall back to a text
    // about missing sites.
    EXPECT_EQ(makeSiteDataSheetRows(list, 3, "", words(), noMatch), SiteDataSheetContents{});
  }
  struct Case {
    const char* name;
    std::int64_t siteCount;
    bool closed;
    std::string text;
  };
  const Case empty[] = {
      {"no site keeps data", 0, false, "No sites keep data on this computer."},
      {"no site matches", 4, false, "No sites match \u201cmail\u201d."},
      {"no site matches, Nests unread", 4, true,
       "No sites match \u201cmail\u201d.\nVelmora can't read your Nests this launch, so only shared logins show."},
  };
  for (const auto& c : empty) {
    SCOPED_TRACE(c.name);
    // The query is "mail" in each case, yet with a count of 0 the general text wins: the query
    // isn't to blame when no site keeps data. With unread Nests their sentence follows on a line
    // of its own.
    const auto made = makeSiteDataSheetRows(SiteDataList::shown({}, c.closed), c.siteCount, "mail", words(), noMatch);
    EXPECT_TRUE(made.rows.empty());
    EXPECT_EQ(made.emptyText, c.text);
  }

  const auto made = makeSiteDataSheetRows(twoGroups(), 3, "", words(), noMatch);
  // With rows to show there is no text at all, not an empty one.
  EXPECT_FALSE(made.emptyText);
  EXPECT_EQ(kinds(made.rows), (std::vector{Kind::heading, Kind::site, Kind::site, Kind::heading, Kind::site}));
  EXPECT_TRUE(made.rows[0].isFirst);
  EXPECT_FALSE(made.rows[3].isFirst);
  EXPECT_EQ(made.rows[3].text, "Work");
  // For a site row, isFirst and isLast tell its place within its group; for a heading, isFirst
  // tells whether it opens the whole list.
  EXPECT_TRUE(made.rows[1].isFirst && !made.rows[1].isLast);
  EXPECT_TRUE(!made.rows[2].isFirst && made.rows[2].isLast);
  EXPECT_TRUE(made.rows[4].isFirst && made.rows[4].isLast);
  // One site in two groups is two rows with two keys.
  EXPECT_EQ(made.rows[1].site.site, made.rows[4].site.site);
  EXPECT_NE(made.rows[1].key(), made.rows[4].key());

  // Nests unread: the note follows the first group only.
  const auto closed = makeSiteDataSheetRows(twoGroups(true), 3, "", words(), noMatch);
  EXPECT_EQ(kinds(closed.rows),
            (std::vector{Kind::heading, Kind::site, Kind::site, Kind::note, Kind::heading, Kind::site}));
  EXPECT_EQ(closed.rows[3].text, words().closed);
}

TEST(SiteDataSheetRowTest, ArrowsMoveAmongSitesAndStopAtTheEnds) {
  const auto rows = makeSiteDataSheetRows(twoGroups(true), 3, "", words(), noMatch).rows;
  // Sites are at 1, 2 and 5; 0 and 4 are headings, 3 the note.
  struct Case {
    std::optional<std::size_t> from;
    int delta;
    std::optional<std::size_t> to;
  };
  // With no choice, moving down starts at the first site and moving up at the last. From 2, moving
  // down skips the note and the heading and lands on 5. At either end the choice stays put and
  // does not wrap round.
  const Case cases[] = {
      {std::nullopt, 1, 1},
      {std::nullopt, -1, 5},
      {1, 1, 2},
      {2, 1, 5},
      {5, 1, 5},
      {1, -1, 1},
      {5, -1, 2},
      // A choice that is no site row counts as none.
      {3, 1, 1},
      {3, -1, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(movedSiteChoice(rows, c.from, c.delta), c.to) << (c.from ? int(*c.from) : -1) << " by " << c.delta;
  }
  EXPECT_EQ(movedSiteChoice({}, std::nullopt, 1), std::nullopt);
}

TEST(SiteDataSheetRowTest, RemovalChoosesTheNextSiteAcrossGroupsElseThePrevious) {
  const auto rows = makeSiteDataSheetRows(twoGroups(), 3, "", words(), noMatch).rows;
  // The result is a key rather than an index, because the removal will shift the rows below it.
  EXPECT_EQ(siteAfterRemoval(rows, 1), rows[2].key());
  // The last site of a group hands the choice to the next group, past its heading.
  EXPECT_EQ(siteAfterRemoval(rows, 2), rows[4].key());
  // Nothing follows row 4, so the choice goes back over the heading at 3 to the site at 2.
  EXPECT_EQ(siteAfterRemoval(rows, 4), rows[2].key());
  // Row 0 is a heading, so there is nothing to remove and no neighbour to name.
  EXPECT_EQ(siteAfterRemoval(rows, 0), std::nullopt);
  const auto one =
      makeSiteDataSheetRows(SiteDataList::shown({{kWork, "Work", {site("a.example")}}}, false), 1, "", words(), noMatch)
          .rows;
  EXPECT_EQ(siteAfterRemoval(one, 1), std::nullopt);
}

TEST(SiteDataSheetRowTest, TheChoiceFollowsItsSiteThroughAChangeOfRows) {
  const auto rows = makeSiteDataSheetRows(twoGroups(), 3, "", words(), noMatch).rows;
  // b.example in the shared group goes.
  const auto after = makeSiteDataSheetRows(
      SiteDataList::shown(
          {{LoginGroup::shared(), "Shared: Home", {site("a.example")}}, {kWork, "Work", {site("a.example")}}}, false),
      2, "", words(), noMatch);
  // The removed site's key, then the key of the neighbour to choose once that site is gone: Work's
  // a.example, at 4 before the change and at 3 after it.
  const SiteDataRemoval removal{rows[2].key(), rows[4].key()};
  struct Case {
    const char* name;
    std::vector<SiteDataSheetRow> newRows;
    std::optional<std::size_t> choice;
    std::optional<SiteDataRemoval> removal;
    SiteDataChoiceUpdate expected;
  };
  // The flag in the result is true only where a removal has shown in the new rows and its
  // neighbour is there to take the choice. A site that vanishes without a pending removal simply
  // leaves no choice. While the removed site is still listed, the choice stays on it at 2.
  const Case cases[] = {
      {"the chosen site moves up", after.rows, 4, std::nullopt, {3, false}},
      {"the chosen site is gone", after.rows, 2, std::nullopt, {std::nullopt, false}},
      {"the removed site went: its neighbour, told", after.rows, 2, removal, {3, true}},
      {"the removal has not shown yet: the choice stays", rows, 2, removal, {2, false}},
      {"the only site went: no choice, no notice",
       {},
       1,
       SiteDataRemoval{rows[1].key(), std::nullopt},
       {std::nullopt, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(siteChoiceAfterChange(rows, c.choice, c.newRows, c.removal), c.expected);
  }
}

}  // namespace
}  // namespace velmora::privacy
