/*
 * Checks how typed text becomes lower-case words and how those words match a page's title and
 * address. query_words splits the text, query_match grades a word list as found in the title, in
 * the address or not at all, and page_matches gives a yes or no and also accepts capitals in the
 * page's own text. reduced_address shows which part of an address is searched.
 * single_character_matches answers for all ASCII characters at once and has to agree with
 * query_match.
 */
#include <gtest/gtest.h>

#include "core/rules/history/QueryMatch.hpp"

namespace history = velmora_core::history;
using history::MatchQuality;
using history::Words;

TEST(QueryWords, LowerCasesAndSplitsAtWhiteSpace) {
  // Blank text, the no-break space included, gives no value rather than an empty list. The
  // difference matters because query_match grades an empty list as a title match.
  EXPECT_FALSE(history::query_words(""));
  EXPECT_FALSE(history::query_words(" \t\r\n\u00A0"));
  EXPECT_EQ(history::query_words(" Good\u00A0NEWS "), (Words{"good", "news"}));
  EXPECT_EQ(history::query_words("New   York"), (Words{"new", "york"}));
  EXPECT_EQ(history::query_words("a a"), (Words{"a", "a"}));
  EXPECT_EQ(history::query_words("ΟΔΟΣ"), (Words{"οδος"}));
  // Lower-casing depends on context: a capital sigma at the end of a word becomes the final form
  // U+03C2. The three letters before it take two UTF-8 bytes each, so it starts at byte 6.
  EXPECT_EQ(history::query_words("ΟΔΟΣ")->front().substr(6), "\u03C2");
  // An ill-formed byte is one character, never a separator, and nothing reads past the end.
  EXPECT_EQ(history::query_words("a\xE2"), (Words{"a\uFFFD"}));
}

TEST(QueryMatch, Cases) {
  struct Case {
    Words words;
    std::string title;
    std::string address;
    MatchQuality quality;
  };
  // In the title a word has to begin at a word start, so "york" misses "newyork"; in the address
  // it may sit anywhere, so "paper" finds "newspapers.test". Each word must be found somewhere,
  // and one word found only in the address lowers the whole result: "new" and "x" over title "new"
  // and x.test give inAddress.
  const Case cases[] = {
      {{"new", "york"}, "times of new york", "https://x.test/", MatchQuality::inTitle},
      {{"new"}, "newsroom", "", MatchQuality::inTitle},
      {{"york"}, "newyork", "https://x.test/", MatchQuality::noMatch},
      {{"york"}, "newyork", "https://york.test/", MatchQuality::inAddress},
      {{"news"}, "daily-news", "", MatchQuality::inTitle},
      {{"times"}, "tabs", "https://www.times.test/#times", MatchQuality::inAddress},
      {{"times"}, "tabs", "https://www.other.test/#times", MatchQuality::noMatch},
      {{"paper"}, "x", "https://newspapers.test/", MatchQuality::inAddress},
      {{"www"}, "", "https://www.www.test/", MatchQuality::inAddress},
      {{"www"}, "", "https://www.other.test/", MatchQuality::noMatch},
      {{"https"}, "", "https://news.test/", MatchQuality::noMatch},
      {{"news"}, "", "news.test", MatchQuality::inAddress},
      {{"a"}, "", "", MatchQuality::noMatch},
      {{}, "", "", MatchQuality::inTitle},
      {{"new", "x"}, "new", "https://x.test/", MatchQuality::inAddress},
      // Word starts follow any character that is neither letter nor digit, digits count as letters.
      {{"b"}, "a1b", "", MatchQuality::noMatch},
      {{"b"}, "a\u00A0b", "", MatchQuality::inTitle},
      {{"b"}, "\u00E9b", "", MatchQuality::noMatch},
      {{"b"}, "\u00BDb", "", MatchQuality::noMatch},
      {{"b"}, "\u2014b", "", MatchQuality::inTitle},
      {{"b"},
       "\xE2"
       "b",
       "",
       MatchQuality::inTitle},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(history::query_match(c.words, c.title, c.address), c.quality) << "title: " << c.title;
  }
}

TEST(QueryMatch, PageMatchesLowerCasesBothSides) {
  EXPECT_TRUE(history::page_matches({"news"}, "Daily News", ""));
  EXPECT_TRUE(history::page_matches({"shop"}, "", "https://SHOP.test/"));
  EXPECT_FALSE(history::page_matches({"a", "b"}, "a", "https://x.test/"));
}

TEST(QueryMatch, ReducedAddress) {
  EXPECT_EQ(history::reduced_address("https://www.news.test/a#b"), "news.test/a");
  EXPECT_EQ(history::reduced_address("WWW.news.test"), "WWW.news.test");
  EXPECT_EQ(history::reduced_address("a://b://www.c"), "b://www.c");
}

// Every ASCII character typed alone, over titles and addresses with word starts after letters,
// digits, marks beyond ASCII and ill-formed bytes, finds the page exactly when query_match does.
TEST(QueryMatch, SingleCharactersAnswerAsQueryMatch) {
  const std::pair<std::string, std::string> pages[] = {
      {"times of new york", "https://x.test/"},
      {"daily-news 24/7", "https://www.times.test/a_b?q=1#frag"},
      {"a1b a\u00A0b \u00E9c \u00BDd \u2014e \xE2"
       "f",
       "about:blank"},
      {"", "www.plain.test"},
      {"\u03C3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2 x", "a://b://www.c"},
      {"Mixed CASE\t(tab) [brackets]", ""},
  };
  for (const auto& [title, address] : pages) {
    const history::SingleCharacters found = history::single_character_matches(title, address);
    // The loop covers control characters and the space too, although query_words never yields a
    // space as a word, so the two functions must agree on the full ASCII range.
    for (int c = 0; c < 128; ++c) {
      const Words word{std::string(1, static_cast<char>(c))};
      EXPECT_EQ(found.test(static_cast<std::size_t>(c)),
                history::query_match(word, title, address) != MatchQuality::noMatch)
          << "character " << c << " in " << title << " at " << address;
    }
  }
}
