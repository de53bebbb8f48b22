/*
 * Checks how a download is named on disk and described to the user: a cleaned and numbered file
 * name, a rounded size, a status line, the question asked on quitting and a summary of what is
 * running. File names get the most attention, because cleaning, numbering and the 255-byte limit
 * affect one another. The size wording is tested alone first and then appears inside the status
 * lines. Unlike the connections' byte texts, sizes here count in thousands and round to nearest.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/rules/download/DownloadFileName.hpp"
#include "core/rules/download/DownloadWords.hpp"

namespace download = velmora_core::download;
namespace vi = velmora_interface;

namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(Download, FileNameCleansTrimsAndNumbers) {
  struct Case {
    std::string suggested;
    std::uint32_t attempt;
    std::string name;
  };
  // Slashes and colons become hyphens, control characters vanish, and spaces and dots are trimmed
  // from the ends. "../../etc/passwd" becomes "..-..-etc-passwd" and then loses its leading dots.
  // If nothing is left, the name is "download". Attempts 0 and 1 add no number; later ones put it
  // before the last extension, so "archive.tar.gz" becomes "archive.tar 3.gz". Backslashes, quotes
  // and no-break spaces stay.
  const Case cases[] = {
      {"", 1, "download"},
      {"", 2, "download 2"},
      {" . .. ", 1, "download"},
      {" . .. ", 2, "download 2"},
      {"\x01\x02\x7F", 1, "download"},
      {"\x01\x02\x7F", 2, "download 2"},
      {"a/b:c.txt", 1, "a-b-c.txt"},
      {"..hidden", 1, "hidden"},
      {"name.", 2, "name 2"},
      {"report.pdf", 0, "report.pdf"},
      {"report.pdf", 1, "report.pdf"},
      {"report.pdf", 2, "report 2.pdf"},
      {"report.pdf", 10, "report 10.pdf"},
      {"archive.tar.gz", 3, "archive.tar 3.gz"},
      {"a\\b*c?\"d\" \u00E9t\u00E9.txt", 1, "a\\b*c?\"d\" \u00E9t\u00E9.txt"},
      {"tab\there\u0085.txt", 1, "tabhere.txt"},
      {std::string("nul\0byte.txt", 12), 1, "nulbyte.txt"},
      {"  spaced  ", 1, "spaced"},
      {"\u00A0kept\u00A0", 1, "\u00A0kept\u00A0"},
      // Direction controls could make "invoice\u202Efdp.exe" read as "invoiceexe.pdf".
      {"invoice\u202Efdp.exe", 1, "invoicefdp.exe"},
      {"\u2066a\u2067b\u2068c\u2069\u202A\u202B\u202C\u202D.txt", 1, "abc.txt"},
      {"/", 1, "-"},
      {"..", 1, "download"},
      {"../../etc/passwd", 1, "-..-etc-passwd"},
      // Bytes that are not UTF-8 become U+FFFD, so the name is always well formed.
      {"bad\xFF.txt", 1, "bad\uFFFD.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(download::download_file_name(c.suggested, c.attempt), c.name) << c.suggested << " @" << c.attempt;
  }
}

TEST(Download, FileNameLengthLimits) {
  const std::string plain(300, 'a');
  EXPECT_EQ(download::download_file_name(plain, 1), std::string(255, 'a'));
  // The number counts towards the 255 bytes: " 2" takes two, leaving 253 for the name.
  EXPECT_EQ(download::download_file_name(plain, 2), std::string(253, 'a') + " 2");

  // An extension of 260 bytes is no extension: the whole name is cut.
  const std::string longExtension = "n." + std::string(259, 'x');
  EXPECT_EQ(download::download_file_name(longExtension, 1), longExtension.substr(0, 255));

  // An extension of exactly 254 bytes is kept with one byte of stem.
  const std::string edge = "ab." + std::string(253, 'x');
  EXPECT_EQ(download::download_file_name(edge, 1), "a." + std::string(253, 'x'));
  // With a suffix the same extension no longer fits and the name is cut whole.
  EXPECT_EQ(download::download_file_name(edge, 2), edge.substr(0, 253) + " 2");

  // Two-byte characters are never split.
  const std::string wide = repeated("\u00E9", 300);
  // 127 letters of two bytes make 254. The last byte stays unused, because half a letter would be
  // invalid UTF-8.
  EXPECT_EQ(download::download_file_name(wide, 1), repeated("\u00E9", 127));
  // With 253 bytes left, 126 letters fill 252, and one byte is again unused.
  EXPECT_EQ(download::download_file_name(wide, 2), repeated("\u00E9", 126) + " 2");

  const std::string keepsExtension = std::string(300, 'b') + ".pdf";
  // ".pdf" takes four bytes and " 12" three, which leaves 255 - 7 = 248 for the stem.
  EXPECT_EQ(download::download_file_name(keepsExtension, 12), std::string(248, 'b') + " 12.pdf");

  // The largest attempt has ten digits, so the number and its space take eleven bytes, the longest
  // suffix possible.
  for (std::uint32_t attempt : {1u, 2u, std::numeric_limits<std::uint32_t>::max()}) {
    EXPECT_LE(download::download_file_name(plain, attempt).size(), 255u);
    EXPECT_LE(download::download_file_name(wide, attempt).size(), 255u);
  }
}

TEST(Download, FileNameNeverHiddenWhenTheExtensionLeavesNoStem) {
  // The stem "é" needs two bytes but only one is left beside a 254-byte extension.
  const std::string name = "\u00E9." + std::string(253, 'x');
  const std::string result = download::download_file_name(name, 1);
  // Keeping the extension without any stem would give a name that starts with a dot, which macOS
  // hides. The whole name is cut instead, even though that shortens the extension.
  EXPECT_FALSE(result.starts_with('.'));
  EXPECT_EQ(result, name.substr(0, 255));
  EXPECT_EQ(result.size(), 255u);

  // This name is 4 + 1 + 250 = 255 bytes and fits exactly at attempt 1. At attempt 2 the 251-byte
  // extension and " 2" leave two bytes, too few for the four-byte character, so the whole name has
  // to be cut.
  const std::string fourByte = "\U0001F600." + std::string(250, 'x');
  for (std::uint32_t attempt : {1u, 2u, 99u}) {
    const std::string numbered = download::download_file_name(fourByte, attempt);
    EXPECT_FALSE(numbered.starts_with('.')) << attempt;
    EXPECT_TRUE(numbered.starts_with("\U0001F600")) << attempt;
    EXPECT_LE(numbered.size(), 255u);
  }
}

TEST(Download, Size) {
  // KB has no decimals, MB up to one and larger units up to two, with trailing zeros dropped.
  // Rounding can move a value into the next unit: 999'500 would read 1000 KB, so it becomes 1 MB.
  // Halves round up, which makes 1'005'000'000 read 1.01 GB; a double formatted to two places
  // would give 1.00, since 1.005 is stored slightly too low.
  const std::pair<std::uint64_t, std::string> cases[] = {
      {0, "Zero bytes"},
      {1, "1 byte"},
      {2, "2 bytes"},
      {999, "999 bytes"},
      {1000, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {999'499, "999 KB"},
      {999'500, "1 MB"},
      {999'999, "1 MB"},
      {1'000'000, "1 MB"},
      {1'234'567, "1.2 MB"},
      {1'250'000, "1.3 MB"},
      {15'000'000, "15 MB"},
      {999'949'999, "999.9 MB"},
      {999'950'000, "1 GB"},
      {1'050'000'000, "1.05 GB"},
      {2'500'000'000, "2.5 GB"},
      {1'005'000'000, "1.01 GB"},
      {1'000'000'000'000, "1 TB"},
      {999'995'000'000'000'000, "1 EB"},
      {std::numeric_limits<std::uint64_t>::max(), "18.45 EB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(download::download_size(bytes), text) << bytes;
}

TEST(Download, Line) {
  using State = vi::DownloadState;
  struct Case {
    State state;
    std::uint64_t received;
    std::optional<std::uint64_t> expected;
    std::string host;
    std::string line;
  };
  // Only a running download uses the expected size, and without one it shows just what has
  // arrived. A finished one shows the bytes received, so the expected 20 MB is ignored. Stopped
  // and failed rows show no size, and an empty host takes its separator away.
  const Case cases[] = {
      {State::running, 1'234'567, 15'000'000, "files.test", "1.2 MB of 15 MB"},
      {State::running, 0, std::nullopt, "x.test", "Zero bytes"},
      {State::finished, 15'000'000, 20'000'000, "files.test", "15 MB \u00B7 files.test"},
      {State::finished, 2, std::nullopt, "", "2 bytes"},
      {State::stopped, 5, 10, "files.test", "Stopped \u00B7 files.test"},
      {State::failed, 5, 10, "files.test", "Failed \u00B7 files.test"},
      {State::missing, 5, 10, "", "Moved or deleted"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(download::download_line(c.state, c.received, c.expected, c.host), c.line);
  }
}

TEST(Download, IsAttachment) {
  // The part before the first semicolon is trimmed and compared as a whole, ignoring case.
  // "attachment filename=a" has no semicolon, so that whole text is compared and fails.
  const std::pair<std::string, bool> cases[] = {
      {"  ATTACHMENT  ", true},
      {"Attachment; filename=a.zip", true},
      {"\u00A0attachment\t;", true},
      {"attachment filename=a", false},
      {"inline", false},
      {"attachments", false},
      {"", false},
      {";attachment", false},
  };
  for (const auto& [value, answer] : cases) EXPECT_EQ(download::is_attachment(value), answer) << value;
}

TEST(Download, QuitQuestion) {
  // One download has wording of its own in both title and message; other counts, including 0, use
  // the plural title.
  EXPECT_EQ(download::quit_question(1), (vi::QuitQuestion{"Stop 1 download and quit?",
                                                          "Velmora can't finish the download once it quits. Files "
                                                          "that have finished stay in Downloads."}));
  EXPECT_EQ(download::quit_question(2),
            (vi::QuitQuestion{"Stop 2 downloads and quit?",
                              "Velmora can't finish them once it quits. Files that have finished stay in Downloads."}));
  EXPECT_EQ(download::quit_question(0).title, "Stop 0 downloads and quit?");
}

TEST(Download, Summary) {
  using P = vi::DownloadProgress;
  constexpr auto most = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::vector<P> running;
    vi::DownloadsSummary summary;
  };
  // Each P holds the bytes received and, if known, the bytes expected. Downloads of unknown size
  // are counted in the label but left out of the percentage: 10 of unknown and 50 of 200 give 25%.
  // A total of 0 gives no percentage, as there is nothing to divide by, and more received than
  // expected stays at 100%.
  const Case cases[] = {
      {{}, {std::nullopt, "Downloads"}},
      {{P{150, 100}}, {"100%", "Downloads. 1 downloading, 100%"}},
      {{P{10, std::nullopt}, P{50, 200}}, {"25%", "Downloads. 2 downloading, 25%"}},
      {{P{10, std::nullopt}, P{20, std::nullopt}}, {std::nullopt, "Downloads. 2 downloading"}},
      {{P{0, 0}}, {std::nullopt, "Downloads. 1 downloading"}},
      {{P{1, 3}}, {"33%", "Downloads. 1 downloading, 33%"}},
      // Sums past 64 bits neither wrap nor overflow.
      {{P{most, most}, P{0, most}, P{5, std::nullopt}}, {"50%", "Downloads. 3 downloading, 50%"}},
  };
  for (const auto& c : cases) EXPECT_EQ(download::downloads_summary(c.running), c.summary) << c.summary.label;
}
