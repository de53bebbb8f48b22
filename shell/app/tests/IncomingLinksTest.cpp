/*
 * Checks how addresses handed over by other apps are treated, in two steps. Sorting runs on plain
 * strings with a predicate in place of the file check, and is judged by the kept list and the log
 * line. The file check itself runs on real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/app/IncomingLinks.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"

namespace velmora::app {
namespace {

using base::testing::TemporaryFolder;

TEST(IncomingLinks, SortsByTheCoresRuleAndCountsInOneLogLine) {
  struct Case {
    std::vector<std::string> batch;
    std::vector<std::string> kept;
    std::string line;
  };
  const std::vector<Case> cases{
      {{"mailto:a@b.test"}, {}, "from other apps: 0 web addresses, 0 files, 1 ignored"},
      {{"HTTPS://Example.test/x"}, {"HTTPS://Example.test/x"}, "from other apps: 1 web addresses, 0 files, 0 ignored"},
      {{"https://", "https:///path", "http://user@/"}, {}, "from other apps: 0 web addresses, 0 files, 3 ignored"},
      {{"About:Blank", "ftp://host.test/", "javascript:alert(1)", "http://a.test/"},
       {"About:Blank", "http://a.test/"},
       "from other apps: 2 web addresses, 0 files, 2 ignored"},
      {{"FILE:///shown.txt", "file:///hidden.zip"},
       {"FILE:///shown.txt"},
       "from other apps: 0 web addresses, 1 files, 1 ignored"},
  };
  for (const Case& c : cases) {
    // A recorder for each case keeps the lines of earlier cases out of the comparison below.
    log::LogRecorder recorder;
    // The predicate accepts by ending alone, so the file rows need nothing on disk. Kept addresses
    // stay in batch order with their spelling untouched.
    const SortedIncoming sorted =
        sortIncoming(c.batch, coreLinkKind, [](const std::string& url) { return url.ends_with(".txt"); });
    EXPECT_EQ(sorted.kept, c.kept) << c.line;
    // Comparing the whole list also proves that a batch logs exactly one line, even when nothing
    // is kept.
    EXPECT_EQ(recorder.messages("links"), std::vector<std::string>{c.line});
  }
}

TEST(IncomingLinks, OpensReadableFilesOfShownTypesOnly) {
  TemporaryFolder folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a check reads it.
    std::ofstream(folder / name) << text;
    return "file://" + (folder / name).string();
  };
  const std::string text = write("notes.txt", "plain words\n");
  const std::string page = write("page.html", "<!doctype html><title>x</title>");
  // The length is given because the text holds zero bytes; without it the string would end after
  // three bytes.
  const std::string archive = write("bundle.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8));
  const std::string unreadable = write("secret.txt", "hidden\n");
  std::filesystem::permissions(folder / "secret.txt", std::filesystem::perms::none);

  EXPECT_TRUE(isOpenableFile(text));
  EXPECT_TRUE(isOpenableFile(page));
  EXPECT_FALSE(isOpenableFile(archive));
  // A folder is refused although it exists and can be read.
  EXPECT_FALSE(isOpenableFile("file://" + folder.path().string()));
  EXPECT_FALSE(isOpenableFile("file://" + (folder / "missing.txt").string()));
  EXPECT_FALSE(isOpenableFile("https://example.test/a.txt"));
  // Root reads every file whatever its permissions say.
  if (geteuid() != 0) {
    EXPECT_FALSE(isOpenableFile(unreadable));
  }
}

}  // namespace
}  // namespace velmora::app
