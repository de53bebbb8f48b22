/*
 * These tests hand small bookmark pages, built as strings, to safari::favorites and compare the
 * items and the skipped count that come back. A call can end in three ways: an error, a
 * NotASafariExport, or a Favorites. The helper read insists on the last and notAnExport asks for
 * the second, so an error satisfies neither. The final test goes one layer lower and drives the
 * Tokens reader directly, turning each token into a line of text that can be compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/import/safari/SafariFavorites.hpp"
#include "core/import/safari/SafariTokens.hpp"
#include "core/import/tests/ImportedItems.hpp"

namespace safari = velmora_import::safari;
using velmora_import::file::Item;
using velmora_test::folder;
using velmora_test::tab;

namespace {

// Starts with the doctype by which a page is recognised, so tests that prepend it get past that
// check and exercise what follows.
const std::string head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META CHARSET=UTF-8>\n<TITLE>Bookmarks</TITLE>\n";

// Any other outcome is recorded as a failure and answered with an empty Favorites, so the calling
// test goes on to its own comparisons instead of throwing from std::get.
safari::Favorites read(const std::string& page) {
  auto outcome = safari::favorites(page);
  EXPECT_TRUE(outcome.has_value()) << (outcome ? "" : outcome.error());
  if (!outcome || !std::holds_alternative<safari::Favorites>(*outcome)) {
    ADD_FAILURE() << "not read as a bookmarks page";
    return {};
  }
  return std::get<safari::Favorites>(std::move(*outcome));
}

// An error gives false here, so a recognised page without a Favorites folder is not taken for a
// foreign one.
bool notAnExport(const std::string& page) {
  const auto outcome = safari::favorites(page);
  return outcome && std::holds_alternative<safari::NotASafariExport>(*outcome);
}

}  // namespace

TEST(SafariPage, DoctypeAfterBlankLinesAndByteOrderMarks) {
  EXPECT_TRUE(notAnExport("<html><body></body></html>"));
  // An empty page is a foreign page, not an error.
  EXPECT_TRUE(notAnExport(""));
  // The doctype has to be complete: cut off before its final number, it is not accepted.
  EXPECT_TRUE(notAnExport("<!DOCTYPE NETSCAPE-Bookmark-file-"));
  // A byte order mark, blank lines and spaces may stand before the doctype, and letter case
  // matters neither there nor in the tags.
  const auto page = "\xEF\xBB\xBF\n\n  <!doctype NETSCAPE-bookmark-FILE-1>" +
                    std::string("<dl><dt><h3>Fav</h3><dl><dt><a href=\"https://a\">A</a></dl></dl>");
  EXPECT_EQ(read(page).items, (std::vector<Item>{tab("A", "https://a")}));
}

TEST(SafariPage, FavoritesFirstThenOtherFolders) {
  const auto found = read(head + R"(<DL><p>
  <DT><H3>Favorites</H3>
  <DL><p>
    <DT><A HREF="https://one.example/">One</A>
    <DT><H3>Sub</H3>
    <DL><p><DT><A HREF="http://two.example/">Two</A></DL><p>
    <DT><A HREF="javascript:alert%281%29">Script</A>
    <DT><A>No address</A>
    <DT><H3>Empty</H3>
    <DT><H3 ID="com.apple.ReadingList">Reading List</H3>
    <DL><DT><A HREF="https://r/">R</A></DL>
  </DL><p>
  <DT><H3>Bookmarks Menu</H3>
  <DL><p><DT><A HREF="https://menu/">Menu</A><DT><A HREF="javascript:x">J</A></DL>
</DL>)");
  // "Empty" has a heading but no list after it, so it becomes a folder without items. A Reading
  // List inside Favorites is kept like an ordinary folder.
  EXPECT_EQ(found.items,
            (std::vector<Item>{tab("One", "https://one.example/"), folder("Sub", {tab("Two", "http://two.example/")}),
                               folder("Empty", {}), folder("Reading List", {tab("R", "https://r/")})}));
  // The script link and the link without an address are counted. The script link in Bookmarks Menu
  // is not, because it stands outside Favorites.
  EXPECT_EQ(found.skipped, 2u);
}

TEST(SafariPage, ReadingListBeforeFavoritesIsPassedOver) {
  const auto found =
      read(head + R"(<DL><DT><H3 id="com.apple.ReadingList">Reading List</H3><DL><DT><A HREF="https://r">R</A></DL>
<DT><H3>Favourites</H3><DL><DT><A HREF="https://f">F</A></DL></DL>)");
  // The Reading List is told by its ID attribute, here in lower case, and the next heading is
  // taken whatever its spelling.
  EXPECT_EQ(found.items, (std::vector<Item>{tab("F", "https://f")}));
  const auto onlyReadingList =
      safari::favorites(head + R"(<DL><DT><H3 ID="com.apple.ReadingList">RL</H3><DL></DL></DL>)");
  // The page is recognised by its doctype, so having no Favorites is an error rather than
  // NotASafariExport.
  ASSERT_FALSE(onlyReadingList.has_value());
  EXPECT_EQ(onlyReadingList.error(), "no Favorites folder");
}

TEST(SafariPage, FavoritesIsFoundByItsPlace) {
  // A link at the outer level comes first: the heading at that level is the Favorites.
  const auto found = read(
      head +
      R"(<DL><DT><A HREF="https://outer">Outer</A><DT><H3>Anything</H3><DL><DT><A HREF="https://in">In</A></DL></DL>)");
  EXPECT_EQ(found.items, (std::vector<Item>{tab("In", "https://in")}));
  // The outer link is neither returned nor counted: skipped covers only what was dropped inside
  // Favorites.
  EXPECT_EQ(found.skipped, 0u);
  // A Favorites heading without a list is empty; the links after it stay outside.
  const auto empty = read(head + R"(<DL><DT><H3>Favorites</H3><DT><A HREF="https://after">After</A></DL>)");
  EXPECT_TRUE(empty.items.empty());
  EXPECT_EQ(empty.skipped, 0u);
}

TEST(SafariPage, LinkTextIsCleanedAndDecoded) {
  const auto found = read(
      head +
      "<DL><DT><H3>F</H3><DL>"
      "<DT><A HREF=\"https://a?x=1&amp;y=2\">\n\t  Caf&eacute; &amp; &#65;&#x42; &#xD800; &#1114112;\n\t\tend  </A>"
      "<DT><A HREF='https://b'>a < b &#0;</A>"
      "<dt><a href=https://c>Lower &nbsp;case</a>"
      "</DL></DL>");
  // Runs of white space, &nbsp; included, shrink to one space and the ends are trimmed. References
  // that cannot be decoded stay as written: the name &eacute;, the surrogate D800, and 1114112,
  // which is one past the last code point 0x10FFFF. Number 0 becomes U+FFFD, and a "<" before a
  // space is plain text. Addresses are decoded too, and may be in double quotes, single quotes or
  // none.
  EXPECT_EQ(found.items, (std::vector<Item>{tab("Caf&eacute; & AB &#xD800; &#1114112; end", "https://a?x=1&y=2"),
                                            tab("a < b \uFFFD", "https://b"), tab("Lower case", "https://c")}));
}

TEST(SafariPage, FoldersDeeperThanThirtyTwoAreSkippedWithTheirLinks) {
  std::string page = head + "<DL><DT><H3>Favorites</H3><DL>";
  // Each folder holds its link first and the next folder second, so the nested folder is the last
  // item.
  for (int i = 0; i < 40; ++i) page += "<DT><H3>F" + std::to_string(i) + "</H3><DL><DT><A HREF=\"https://x\">x</A>";
  for (int i = 0; i < 40; ++i) page += "</DL>";
  page += "</DL></DL>";
  const auto found = read(page);
  int depth = 0;
  const std::vector<Item>* items = &found.items;
  // Follows the last item down. In the deepest folder kept, the last item is a link, which ends
  // the walk; Favorites itself is not counted.
  while (!items->empty() && std::holds_alternative<Item::Folder>(items->back().value)) {
    items = &std::get<Item::Folder>(items->back().value).items;
    ++depth;
  }
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(found.skipped, 16u);  // eight folders and their eight links
}

TEST(SafariPage, OpenCommentEndsThePage) {
  const auto found =
      read(head + "<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://a\">A</A><!-- open <DT><A HREF=\"https://b\">B</A>");
  // The comment is never closed, so the second link is swallowed with it. The lists are not closed
  // either, yet the link already read is kept.
  EXPECT_EQ(found.items, (std::vector<Item>{tab("A", "https://a")}));
}

TEST(SafariTokens, TagsAttributesAndStrayAngles) {
  // Names come out in upper case, a lone slash is dropped, and an attribute without a value gets
  // an empty one. A "<" that opens no tag is a text token by itself, so "<1" gives two. The
  // declaration and the processing instruction give no token, and the extra word in the end tag is
  // ignored.
  safari::Tokens tokens("<a HREF = \"x&amp;y\" add_date=1 / flag>t<1</B foo>< <!x><?p?>");
  std::vector<std::string> seen;
  while (auto token = tokens.next()) {
    if (const auto* s = std::get_if<safari::Token::Start>(&token->value)) {
      std::string line = "start " + s->name;
      for (const auto& [k, v] : s->attributes) line += " " + k + "=" + v;
      seen.push_back(line);
    } else if (const auto* e = std::get_if<safari::Token::End>(&token->value)) {
      seen.push_back("end " + e->name);
    } else {
      seen.push_back("text " + std::string(std::get<safari::Token::Text>(token->value).text));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"start A HREF=x&y ADD_DATE=1 FLAG=", "text t", "text <", "text 1", "end B",
                                            "text <", "text  "}));
}
