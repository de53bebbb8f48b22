/*
 * Pins down the words put on page dialogs, file choosers and sign-in prompts, and the choice of
 * how to answer a sign-in challenge. The wording functions take a scheme, host and port and name
 * the page by the origin text tested first, with a generic phrase when the host is empty. Expected
 * strings are spelled out in full, so a change of wording must be made here too. The message tests
 * go through small helpers that build long texts and pick out the one field under test.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "core/rules/page_dialogs/PageDialogs.hpp"

namespace dialogs = velmora_core::page_dialogs;
namespace vi = velmora_interface;

namespace {

// Numbers the lines from 1 and puts line feeds between them but none after the last, so lines(3)
// is "line1\nline2\nline3". The limit tests depend on that: a closing line feed would count as one
// more line.
std::string lines(std::size_t count, std::string_view text = "line") {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '\n';
    out += fmt::format("{}{}", text, i + 1);
  }
  return out;
}

// The kind, site and block flag are fixed because just the message field is compared.
std::string message(std::string_view text) {
  return dialogs::dialog_words(vi::DialogKind::alert, "https", "news.test", 0, text, false).message;
}

}  // namespace

TEST(PageDialogs, OriginText) {
  struct Case {
    std::string scheme;
    std::string host;
    std::uint16_t port;
    std::optional<std::string> origin;
  };
  // A port is dropped when it is 0 or the usual one for http or https, and kept otherwise, so ftp
  // shows its 21. A bare IPv6 host gains brackets, which keep its colons apart from the port's. An
  // empty host has no origin.
  const Case cases[] = {
      {"https", "News.Test", 443, "news.test"},
      {"http", "localhost", 8080, "localhost:8080"},
      {"http", "::1", 80, "[::1]"},
      {"http", "::1", 8080, "[::1]:8080"},
      {"https", "", 443, std::nullopt},
      {"velmora", "welcome", 0, "welcome"},
      {"ftp", "files.test", 21, "files.test:21"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogs::page_origin(c.scheme, c.host, c.port), c.origin) << c.host;
}

TEST(PageDialogs, DialogHeadingsAndButtons) {
  // An alert has one button, so the cancel label is nullopt, and the block label is too because
  // the last argument is false.
  auto alert = dialogs::dialog_words(vi::DialogKind::alert, "https", "News.Test", 443, "hi", false);
  EXPECT_EQ(alert, (vi::DialogWordsRecord{"news.test says", "hi", "Close", std::nullopt, std::nullopt}));

  EXPECT_EQ(dialogs::dialog_words(vi::DialogKind::alert, "http", "localhost", 8080, "", false).heading,
            "localhost:8080 says");
  EXPECT_EQ(dialogs::dialog_words(vi::DialogKind::alert, "https", "", 0, "", false).heading, "This page says");

  // The host arrives already bracketed and must not be wrapped a second time. Port 80 is the
  // default for http and disappears.
  auto confirm = dialogs::dialog_words(vi::DialogKind::confirm, "http", "[::1]", 80, "ok?", true);
  EXPECT_EQ(confirm, (vi::DialogWordsRecord{"[::1] says", "ok?", "Confirm", "Cancel",
                                            "Don't show more dialogs from this page"}));

  auto prompt = dialogs::dialog_words(vi::DialogKind::prompt, "https", "news.test", 0, "name?", true);
  EXPECT_EQ(prompt.confirm, "Confirm");
  EXPECT_EQ(prompt.cancel, "Cancel");
  EXPECT_EQ(prompt.block, "Don't show more dialogs from this page");
  // The block label follows the flag alone, so an alert can carry it as well.
  EXPECT_EQ(dialogs::dialog_words(vi::DialogKind::alert, "https", "news.test", 0, "", true).block,
            "Don't show more dialogs from this page");
}

TEST(PageDialogs, MessageLineBreaksAndLimits) {
  // A carriage return with its line feed is one break, so it must be matched before a lone
  // carriage return, or "\r\n" would give two lines.
  EXPECT_EQ(message("a\r\nb\rc"), "a\nb\nc");
  // U+2028 and U+2029 are breaks as well. In "\r\r\n" the first return stands alone and the rest
  // is a pair, which makes two line feeds.
  EXPECT_EQ(message("a\u2028b\u2029c\r\r\n"), "a\nb\nc\n\n");

  EXPECT_EQ(message(lines(15)), lines(15));
  // Fifteen lines fit. Past that, the ellipsis is joined to the end of line fifteen and does not
  // take a line of its own.
  EXPECT_EQ(message(lines(16)), lines(15) + "\u2026");
  // A trailing line feed starts a sixteenth, empty line.
  EXPECT_EQ(message(lines(15) + "\n"), lines(15) + "\u2026");
  // Blanks at the cut are removed before the ellipsis is added, so it follows "line15" directly.
  EXPECT_EQ(message(lines(14) + "\nline15  \t\nline16"), lines(14) + "\nline15\u2026");
  // Carriage returns count as line breaks before the lines are counted.
  std::string crlf = lines(16);
  // After the replacement the line feed sits at `at + 1`, so the search resumes at `at + 2`.
  // Starting any earlier would find the same line feed again and never end.
  for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
    crlf.replace(at, 1, "\r\n");
  EXPECT_EQ(message(crlf), lines(15) + "\u2026");

  const std::string thousand(1000, 'x');
  EXPECT_EQ(message(thousand), thousand);
  // The ellipsis counts towards the 1000 characters: 1001 come in, 999 are kept and the ellipsis
  // makes 1000.
  EXPECT_EQ(message(thousand + "y"), std::string(999, 'x') + "\u2026");
  // The 1001 characters are cut to 999, which leaves 997 letters and two spaces. The spaces are
  // then trimmed, so the result is shorter than the limit.
  EXPECT_EQ(message(std::string(997, 'x') + "  " + "yy"), std::string(997, 'x') + "\u2026");

  // Characters, not bytes, are counted.
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "\u00E9";
  EXPECT_EQ(message(wide), wide);
  std::string kept;
  for (int i = 0; i < 999; ++i) kept += "\u00E9";
  EXPECT_EQ(message(wide + "\u00E9"), kept + "\u2026");
}

TEST(PageDialogs, UploadWords) {
  struct Case {
    bool multiple;
    bool folder;
    std::string message;
  };
  // The folder flag outranks the multiple flag: with both set, the words still ask for one folder.
  const Case cases[] = {
      {false, false, "Choose a file for news.test"},
      {true, false, "Choose files for news.test"},
      {false, true, "Choose a folder for news.test"},
      {true, true, "Choose a folder for news.test"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::upload_words("https", "news.test", 443, c.multiple, c.folder),
              (vi::UploadWordsRecord{c.message, "Choose"}));
  }
  EXPECT_EQ(dialogs::upload_words("https", "", 0, true, false).message, "Choose files for this page");
}

TEST(PageDialogs, SignInWords) {
  // The upper-case scheme shows that http is recognised in any case. The true flag puts the
  // sentence about a failed attempt first, and http adds the privacy warning last.
  auto words = dialogs::sign_in_words("HTTP", "intranet.test", 0, true);
  EXPECT_EQ(words, (vi::SignInWordsRecord{"Sign in to intranet.test",
                                          "That name and password didn't work. The site asks for a name and password. "
                                          "The connection isn't private, so others on the network could read them.",
                                          "Name", "Password", "Sign in", "Cancel"}));
  EXPECT_EQ(dialogs::sign_in_words("https", "intranet.test", 0, false).text, "The site asks for a name and password.");
  // The warning belongs to http, so ftp gets none.
  EXPECT_EQ(dialogs::sign_in_words("ftp", "files.test", 0, true).text,
            "That name and password didn't work. The site asks for a name and password.");
  EXPECT_EQ(dialogs::sign_in_words("https", "", 0, false).heading, "Sign in to this site");
  EXPECT_EQ(dialogs::sign_in_words("http", "intranet.test", 8080, false).heading, "Sign in to intranet.test:8080");
}

TEST(PageDialogs, SignInDecision) {
  using M = vi::ChallengeMethod;
  using D = vi::SignInDecision;
  struct Case {
    M method;
    bool proxy;
    std::string site;
    std::vector<std::string> pageSites;
    D decision;
  };
  // Proxy challenges and methods outside basic, digest and ntlm take the default handling before
  // the site is looked at. For the rest, the site must be among the page's sites to be asked
  // about. An empty list matches nothing, so the request goes on without a credential.
  const Case cases[] = {
      {M::basic, false, "https://news.test", {"https://news.test"}, D::ask},
      {M::basic, false, "https://ads.test", {"https://news.test"}, D::withoutCredential},
      {M::digest, false, "https://news.test", {}, D::withoutCredential},
      {M::ntlm, true, "https://news.test", {"https://news.test"}, D::default_},
      {M::other, false, "https://news.test", {"https://news.test"}, D::default_},
      {M::ntlm, false, "https://b.test", {"https://a.test", "https://b.test"}, D::ask},
      // Keys compare byte for byte.
      {M::basic, false, "https://News.test", {"https://news.test"}, D::withoutCredential},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dialogs::sign_in_decision(c.method, c.proxy, c.site, c.pageSites), c.decision) << c.site;
  }
}
