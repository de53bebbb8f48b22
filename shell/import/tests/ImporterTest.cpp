/*
 * Runs the importer against real files in a temporary home folder and waits for each read to
 * finish. The tests write small Chrome, Arc and sidebar files, then check the record or problem
 * that comes back. Where a log recorder is in place, they also check the lines written on the way
 * and, in two tests, that none of them gives the home folder away. The recorder has to exist
 * before the read whose lines it collects.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/import/Importer.hpp"

namespace velmora::import {
namespace {

namespace vi = velmora_interface;

// Creates the missing parent folders first, as opening a stream doesn't. The stream is a
// temporary, so the file is flushed and closed by the end of the statement, before an import can
// read it. Binary mode keeps the byte count exact.
void write(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Wraps a JSON array of bookmarks in the outer objects of a Chrome bookmarks file, so each test
// writes only the entries of the bar.
std::string bar(std::string_view children) {
  return R"({"version": 1, "roots": {"bookmark_bar": {"children": )" + std::string(children) + "}}}";
}

// "Home" is the name already taken, so an imported "Home" comes back as "Home 2" in the tests
// below.
vi::ImportNaming naming() { return vi::ImportNaming{{"Home"}, "Chrome", "Untitled folder"}; }

// No line of the log names the home folder or a chosen file.
void expectNoPaths(const log::LogRecorder& recorder, const std::filesystem::path& home) {
  for (const auto& line : recorder.lines()) {
    EXPECT_EQ(line.message.find(home.string()), std::string::npos) << line.message;
    // The folder's own name is looked for as well, since a line could hold it without the full
    // path.
    EXPECT_EQ(line.message.find(home.filename().string()), std::string::npos) << line.message;
  }
}

// Chrome's folder under the home: two profiles, each with its bookmarks bar, read off the main
// thread; the taken name "Home" makes the first profile's Nest "Home 2".
TEST(Importer, ReadsChromesProfilesFromTheHomeFolder) {
  base::testing::TemporaryFolder home;
  const auto chrome = home.path() / ".config/google-chrome";
  // The keys "Default" and "Profile 1" are also the folder names under which the two bookmarks
  // files are written.
  write(chrome / "Local State",
        R"({"profile": {"info_cache": {"Default": {"name": "Home"}, "Profile 1": {"name": "Work"}}}})");
  write(chrome / "Default/Bookmarks", bar(R"([{"type": "url", "name": "A", "url": "https://a.example/"},
      {"type": "folder", "name": "F", "children": [{"type": "url", "name": "B", "url": "https://b.example/"}]}])"));
  // The text contains a closing bracket followed by a quote, which would end a plain raw string
  // early; the `x` delimiter prevents that.
  write(chrome / "Profile 1/Bookmarks", bar(R"x([{"type": "url", "name": "J", "url": "javascript:alert(1)"}])x"));
  log::LogRecorder recorder;
  Importer importer(home.path());
  const auto read = base::runUntilDone(importer.readChrome(naming()));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->sidebar.nests.size(), 2u);
  EXPECT_EQ(read->sidebar.nests[0].name, "Home 2");
  EXPECT_EQ(read->sidebar.nests[0].folders, 1u);
  // A sits directly on the bar and B inside the folder F: two tabs and one folder.
  EXPECT_EQ(read->sidebar.nests[0].tabs, 2u);
  EXPECT_EQ(read->sidebar.nests[1].name, "Work");
  // J's `javascript:` address isn't imported. It counts as the one skipped entry, and the Nest
  // "Work" is still made, with no tabs.
  EXPECT_EQ(read->sidebar.nests[1].tabs, 0u);
  EXPECT_EQ(read->sidebar.skipped, 1u);
  EXPECT_EQ(read->profilesLeftOut, 0u);
  expectNoPaths(recorder, home.path());
}

TEST(Importer, MissingFoldersAnswerAsMissingSources) {
  base::testing::TemporaryFolder home;
  log::LogRecorder recorder;
  Importer importer(home.path());
  EXPECT_EQ(base::runUntilDone(importer.readArc(naming())), std::unexpected(ImportProblem::noArcData));
  EXPECT_EQ(base::runUntilDone(importer.readChrome(naming())).error(), ImportProblem::noChromeData);
  // A browser that isn't there is an ordinary answer, so neither read leaves a line.
  EXPECT_TRUE(recorder.messages("setup").empty());
}

TEST(Importer, ArcsSidebarFromTheHomeFolder) {
  base::testing::TemporaryFolder home;
  // The space lists "p" after the word "pinned"; item "p" has the child "t", which holds the saved
  // address. That chain gives the single tab expected below.
  write(home.path() / ".config/Arc/StorableSidebar.json", R"({"version": 1, "sidebar": {"containers": [{"spaces": [
    {"title": "Home", "containerIDs": ["pinned", "p"]}], "items": [
    {"id": "p", "childrenIds": ["t"], "data": {}},
    {"id": "t", "title": "T", "data": {"tab": {"savedURL": "https://t.example/"}}}]}]}})");
  Importer importer(home.path());
  const auto read = base::runUntilDone(importer.readArc(naming()));
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->nests.size(), 1u);
  EXPECT_EQ(read->nests[0].name, "Home 2");
  EXPECT_EQ(read->nests[0].tabs, 1u);
}

// Chosen files: each failure becomes the problem the setup shows, with the log line the Part
// gives, and never the file's name or folder.
TEST(Importer, ChosenFilesAnswerTheirProblems) {
  base::testing::TemporaryFolder home;
  const auto newer = home.path() / "Secret name.json";
  write(newer, R"({"format": "velmora-sidebar", "version": 2, "spaces": []})");
  const auto page = home.path() / "Private BOOK.HTM";
  // 1018 filler characters and the 6 of "<html>" make exactly 1024 bytes, the size expected in the
  // log.
  write(page, std::string(1024 - 6, 'x') + "<html>");
  log::LogRecorder recorder;
  Importer importer(home.path());

  EXPECT_EQ(base::runUntilDone(importer.readSidebarFile(newer, naming())).error(), ImportProblem::newer);
  EXPECT_EQ(base::runUntilDone(importer.readSidebarFile(home.path() / "gone.json", naming())).error(),
            ImportProblem::notReadable);
  // A folder given as the file fails as notReadable, with its own reason in the log.
  EXPECT_EQ(base::runUntilDone(importer.readSidebarFile(home.path(), naming())).error(), ImportProblem::notReadable);
  EXPECT_EQ(base::runUntilDone(importer.readSafariFile(page, naming())).error(), ImportProblem::notASafariExport);
  // The missing file has neither an extension nor a size, and the read then fails as well, so this
  // call logs two lines.
  EXPECT_EQ(base::runUntilDone(importer.readSafariFile(home.path() / "gone", naming())).error(),
            ImportProblem::notReadable);

  // Five reads give six lines. Each read runs to its end before the next starts, so the order is
  // fixed, and comparing whole lines also rules out a file name in any of them.
  EXPECT_EQ(recorder.messages("setup"), (std::vector<std::string>{
                                            "the sidebar file is version 2",
                                            "the sidebar isn't readable: entity not found",
                                            "the sidebar isn't readable: is a directory",
                                            "Safari's file: HTML, 1024 bytes",
                                            "Safari's file: another kind, size unknown",
                                            "Safari's file isn't readable: entity not found",
                                        }));
  expectNoPaths(recorder, home.path());
}

TEST(Importer, ChosenSidebarFileIsImported) {
  base::testing::TemporaryFolder home;
  const auto file = home.path() / "sidebar.json";
  write(file, R"({"format": "velmora-sidebar", "version": 1, "source": "arc", "spaces": [
    {"name": "Home", "profile": 0, "pinned": [{"type": "tab", "title": "A", "url": "https://a.example/"}]}]})");
  Importer importer(home.path());
  const auto read = base::runUntilDone(importer.readSidebarFile(file, naming()));
  // The streamed message is evaluated only when the check fails, which matters because `error()`
  // may not be called on a result that holds a value.
  ASSERT_TRUE(read.has_value()) << problemName(read.error());
  ASSERT_EQ(read->nests.size(), 1u);
  EXPECT_EQ(read->nests[0].name, "Home 2");
}

}  // namespace
}  // namespace velmora::import
