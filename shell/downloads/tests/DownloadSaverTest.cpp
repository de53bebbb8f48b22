/*
 * Runs DownloadSaver and Downloads together against a real temporary folder, with a fake engine in
 * place of the browser engine. A test adds a download, asks the saver for a destination, writes
 * the engine's bytes there itself, and then reports progress, a finish or a failure. It then
 * compares the files on disk, the item list, the counters and the log. The destination must be
 * chosen before there is a file to write or an item to look at.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/downloads/DownloadSaver.hpp"
#include "shell/downloads/DownloadWorkFolder.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/tests/FakeEngineDownload.hpp"

namespace velmora::downloads {
namespace {

using testing::FakeEngineDownload;

std::optional<browser::Url> url(std::string_view text) { return browser::Url::parse(text); }

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next step looks at the file.
void write(const std::filesystem::path& file, std::string_view text) { std::ofstream(file) << text; }

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The directory's own order is unspecified, hence the sort. Names starting with a dot are listed
// too, so a work folder left behind would show up in the comparisons.
std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

class SaverTest : public ::testing::Test {
 protected:
  // The fake keeps a reference to the engine record, so the record must outlive every call that
  // reaches the fake. The test changes the record to decide what the engine reports next.
  std::shared_ptr<DownloadSaver> add(FakeEngineDownload::Shared& engine,
                                     std::optional<browser::Url> page = url("https://page.example/a")) {
    return downloads.add(std::make_unique<FakeEngineDownload>(engine), std::move(page));
  }
  // A download whose engine has written `bytes` so far into the file the saver answered.
  std::shared_ptr<DownloadSaver> writing(FakeEngineDownload::Shared& engine, std::string_view name,
                                         std::string_view bytes, std::int64_t expected = -1) {
    auto saver = add(engine);
    written = saver->chooseDestination(name, std::nullopt, expected);
    // ASSERT_TRUE needs a function that returns void, so this helper only records the failure. The
    // tests that call it repeat the check with ASSERT_TRUE before they go on.
    EXPECT_TRUE(written);
    if (written) write(*written, bytes);
    return saver;
  }

  // The order of these members matters: downloads is built from folder and clock, and members are
  // destroyed in reverse, so the folder is still there while downloads goes away.
  base::testing::TemporaryFolder folder;
  base::ManualClock clock;
  Downloads downloads{folder.path(), clock};
  log::LogRecorder recorder;
  std::optional<std::filesystem::path> written;
};

TEST_F(SaverTest, TheEngineWritesIntoAPrivateFolderAndTheNameIsOnlyReserved) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  // A download counts as starting until its destination is chosen; after that it counts as a task
  // and has an item.
  EXPECT_EQ(downloads.startingCount(), 1u);
  const auto written = saver->chooseDestination("report.pdf", url("https://files.example/report.pdf"), 1000);
  ASSERT_TRUE(written);
  const std::filesystem::path work = written->parent_path();
  EXPECT_EQ(work.parent_path(), folder.path());
  EXPECT_TRUE(work.filename().string().starts_with(DownloadWorkFolder::namePrefix));
  struct stat attributes {};
  // lstat looks at the entry itself, so a link to a folder would not pass as the folder.
  ASSERT_EQ(::lstat(work.c_str(), &attributes), 0);
  EXPECT_TRUE(S_ISDIR(attributes.st_mode));
  // The mask keeps the permission bits only; 0700 means that nobody but the owner can list or
  // enter the folder.
  EXPECT_EQ(attributes.st_mode & 0777, 0700u);
  EXPECT_EQ(written->filename(), DownloadWorkFolder::fileName);
  // Nothing appears under the final name before the download has finished.
  EXPECT_FALSE(downloadFileExists(folder / "report.pdf"));
  EXPECT_EQ(saver->file(), folder / "report.pdf");
  EXPECT_EQ(downloads.startingCount(), 0u);
  EXPECT_EQ(downloads.taskCount(), 1u);
  const auto& items = downloads.items().peek();
  ASSERT_EQ(items.size(), 1u);
  // The host comes from the file's own address and not from page.example, the page that add passes
  // by default.
  EXPECT_EQ(items[0],
            (DownloadItem{1, "report.pdf", folder / "report.pdf", "files.example", DownloadState::running, 0, 1000}));
}

TEST_F(SaverTest, FreeNamesSkipRunningDownloadsFilesAndDanglingLinks) {
  FakeEngineDownload::Shared first;
  auto running = add(first);
  // This download has no file under its final name yet, so its name can be known as taken only
  // from the running downloads, and the comparison must ignore letter case.
  ASSERT_TRUE(running->chooseDestination("Report.pdf", std::nullopt, -1));
  // Taken: a running download's name in another letter case, a plain file, a dangling link.
  write(folder / "report 2.pdf", "old");
  // The link's target does not exist, so a check that follows links would call this name free.
  std::filesystem::create_symlink(folder / "nowhere", folder / "report 3.pdf");
  FakeEngineDownload::Shared second;
  auto saver = add(second);
  ASSERT_TRUE(saver->chooseDestination("report.pdf", std::nullopt, -1));
  // "report.pdf", "report 2.pdf" and "report 3.pdf" are each taken for a different reason, which
  // leaves number 4.
  EXPECT_EQ(saver->file(), folder / "report 4.pdf");
  EXPECT_EQ(read(folder / "report 2.pdf"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
  // The newest item comes first, so this is the second download; its length of -1 is shown as no
  // expected size.
  EXPECT_EQ(downloads.items().peek()[0].expected, std::nullopt);
}

TEST_F(SaverTest, TheAttemptLimitIsTriedAndThenNothingIsAnswered) {
  std::vector<std::string> asked;
  // Makes a check that notes each name it is asked about and calls the first `last` of them taken.
  // `last` is copied into the inner lambda because the outer call has returned by the time the
  // check runs.
  const auto takenUpTo = [&](std::uint32_t last) {
    return [&, last](const std::filesystem::path& candidate) {
      asked.push_back(candidate.filename().string());
      return asked.size() <= last;
    };
  };
  // With one fewer name taken than the limit, the last permitted attempt succeeds. The first
  // attempt is the bare name and the second is "a 2.txt", so attempt 10000 is "a 10000.txt".
  const auto lastFree = downloads.freeFile("a.txt", folder.path(), takenUpTo(Downloads::attemptLimit - 1));
  ASSERT_TRUE(lastFree);
  EXPECT_EQ(lastFree->filename(), "a 10000.txt");
  // The check counts by the size of this list, so it must be empty before the second search.
  asked.clear();
  EXPECT_FALSE(downloads.freeFile("a.txt", folder.path(), takenUpTo(Downloads::attemptLimit)));
  EXPECT_EQ(asked.size(), Downloads::attemptLimit);
}

// A suggested name with separators or dots is not refused: the search still answers a file, but
// one that lies directly in the folder under a plain name.
TEST_F(SaverTest, NamesThatCouldLeaveTheFolderStayInIt) {
  for (const std::string_view suggested : {"../escape.txt", "..", ".", "a/b/c.txt", "/etc/passwd"}) {
    const auto file = downloads.freeFile(suggested, folder.path(), downloadFileExists);
    ASSERT_TRUE(file) << suggested;
    EXPECT_EQ(file->parent_path(), folder.path()) << suggested;
    EXPECT_TRUE(isPlainFileName(file->filename().string())) << suggested;
  }
  for (const std::string_view name : {"", ".", "..", "a/b"}) EXPECT_FALSE(isPlainFileName(name)) << name;
}

TEST_F(SaverTest, AnUnusableFolderGivesNoDestination) {
  // A relative path is not accepted as a folder. The refused download leaves the starting count
  // and never gets an item.
  downloads.setFolderForNextDownload([] { return std::filesystem::path("relative/folder"); });
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  EXPECT_FALSE(saver->chooseDestination("a.txt", std::nullopt, 1));
  EXPECT_EQ(downloads.startingCount(), 0u);
  EXPECT_TRUE(downloads.items().peek().empty());
}

// The host shown for a download depends on the kind of its source. A blob address gives the host
// of the address inside it, in either letter case of the scheme, and an empty host if that part
// cannot be read. A data address or a missing source falls back to the page. Another address uses
// its own host even when that is empty, so about:blank does not fall back.
TEST(DownloadHost, FollowsTheSourceKind) {
  struct Case {
    const char* source;
    const char* page;
    const char* host;
  };
  const Case cases[] = {
      {nullptr, "https://page.example/", "page.example"},
      {nullptr, nullptr, ""},
      {"blob:https://inner.example/1234", "https://page.example/", "inner.example"},
      {"BLOB:https://inner.example/1234", nullptr, "inner.example"},
      {"blob:nonsense", "https://page.example/", ""},
      {"data:text/plain,hi", "https://page.example/", "page.example"},
      {"data:text/plain,hi", nullptr, ""},
      {"https://files.example/x", "https://page.example/", "files.example"},
      {"about:blank", "https://page.example/", ""},
  };
  for (const Case& c : cases) {
    const auto source = c.source ? url(c.source) : std::nullopt;
    const auto page = c.page ? url(c.page) : std::nullopt;
    EXPECT_EQ(Downloads::host(source, page), c.host) << (c.source ? c.source : "(none)");
  }
}

TEST_F(SaverTest, AFailureRemovesEverythingTheDownloadWrote) {
  FakeEngineDownload::Shared engine;
  auto saver = writing(engine, "a.txt", "part");
  ASSERT_TRUE(written);
  // A second file beside the one the saver answered, which the saver was never told about. It must
  // go as well, so removing just the answered file would not be enough.
  write(written->string() + ".wkdownload~", "backup");
  saver->failed("NSURLErrorDomain", -1005);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::failed);
  EXPECT_EQ(recorder.messages("downloads").back(), "A download failed: NSURLErrorDomain -1005");
  EXPECT_EQ(downloads.taskCount(), 0u);
}

// Without a destination there is no item to mark as failed, so the list stays empty and only the
// starting count changes.
TEST_F(SaverTest, AFailureBeforeTheDestinationOnlyLeavesStarting) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  saver->failed("NSURLErrorDomain", -1003);
  EXPECT_EQ(downloads.startingCount(), 0u);
  EXPECT_TRUE(downloads.items().peek().empty());
}

TEST_F(SaverTest, AFinishMovesTheWholeFileOntoItsNameAndALaterFailureIsIgnored) {
  FakeEngineDownload::Shared engine;
  // The engine's last count is behind the 5 bytes that are written. The finished item must show 5,
  // so this count cannot be what it ends with.
  engine.received = 3;
  auto saver = writing(engine, "a.txt", "hello", 5);
  ASSERT_TRUE(written);
  saver->finished();
  // The first report of an end decides. If this one were acted on, the file just moved into place
  // could be lost or the item shown as failed.
  saver->failed("NSURLErrorDomain", -1005);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(read(folder / "a.txt"), "hello");
  const DownloadItem item = downloads.items().peek()[0];
  EXPECT_EQ(item.state, DownloadState::finished);
  EXPECT_EQ(item.received, 5u);
}

// The file has 5 bytes. A declared length of 5000 means that it was cut short and 2 that it is too
// long, and both fail; without a declared length there is nothing to compare, so the finish is
// accepted.
TEST_F(SaverTest, AFinishThatDiffersFromTheDeclaredLengthFailsAsALostConnection) {
  struct Case {
    std::optional<std::uint64_t> declared;
    DownloadState state;
  };
  const Case cases[] = {
      {std::nullopt, DownloadState::finished},
      {5, DownloadState::finished},
      {5000, DownloadState::failed},
      {2, DownloadState::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared ? std::to_string(*c.declared) : "none");
    // Each round gets a folder of its own; in a shared one the file kept by an earlier round would
    // push the next to "cut 2.bin". The folder must be set before writing asks for the
    // destination.
    base::testing::TemporaryFolder place;
    downloads.setFolderForNextDownload([&] { return place.path(); });
    recorder.clear();
    FakeEngineDownload::Shared engine;
    engine.declared = c.declared;
    auto saver = writing(engine, "cut.bin", "12345");
    ASSERT_TRUE(written);
    saver->finished();
    EXPECT_EQ(downloads.items().peek()[0].state, c.state);
    const auto lines = recorder.messages("downloads");
    if (c.state == DownloadState::failed) {
      // No failure was reported by the engine here: the saver was told of a finish, and the
      // mismatch alone leads to this line.
      EXPECT_EQ(lines.back(), "A download failed: NSURLErrorDomain -1005");
      EXPECT_EQ(namesIn(place.path()), std::vector<std::string>{});
    } else {
      EXPECT_EQ(lines.back(), "Finished a download");
      EXPECT_EQ(namesIn(place.path()), std::vector<std::string>{"cut.bin"});
    }
  }
}

// Reserving a name does not put a file there, so others can still take it while the download runs.
// The free name is therefore settled again at the finish.
TEST_F(SaverTest, ANameTakenWhileTheDownloadRanGoesToTheNextFreeName) {
  FakeEngineDownload::Shared engine;
  auto saver = writing(engine, "a.txt", "served");
  ASSERT_TRUE(written);
  // Someone else takes the reserved name and the next one (with a link) while the engine writes.
  write(folder / "a.txt", "someone else's");
  // The link points at nothing, so moving the file through it would create elsewhere.txt. It has
  // to count as taken, which makes "a 3.txt" the next free name.
  std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "a 2.txt");
  saver->finished();
  EXPECT_EQ(read(folder / "a.txt"), "someone else's");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "a 2.txt"));
  EXPECT_FALSE(downloadFileExists(folder / "elsewhere.txt"));
  EXPECT_EQ(read(folder / "a 3.txt"), "served");
  const DownloadItem item = downloads.items().peek()[0];
  EXPECT_EQ(item.state, DownloadState::finished);
  // The item must follow the move, or the row would name and open the other person's file.
  EXPECT_EQ(item.name, "a 3.txt");
  EXPECT_EQ(item.file, folder / "a 3.txt");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a 2.txt", "a 3.txt", "a.txt"}));
}

TEST_F(SaverTest, StoppingCancelsAndTheCancelRemovesThePartialFile) {
  FakeEngineDownload::Shared engine;
  auto saver = writing(engine, "a.txt", "part", 10);
  ASSERT_TRUE(written);
  // The fake runs this inside cancel, so the failure arrives while stop is still on the stack.
  // Stopping has to cope with that nested report.
  engine.onCancel = [&] { saver->failed("NSURLErrorDomain", -999); };
  recorder.clear();
  // Ids start at 1 for each Downloads object, so this is the download added above.
  downloads.stop(1);
  EXPECT_EQ(engine.cancels, 1);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{});
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::stopped);
  // The failure that a cancel brings about is not logged as one; the stop leaves a single line.
  EXPECT_EQ(recorder.messages("downloads"), std::vector<std::string>{"Stopped a download"});
  EXPECT_EQ(downloads.taskCount(), 0u);
}

// The engine may complete the file at the very moment it is told to cancel. A finish reported from
// within the cancel wins over the stop: the file is moved to its name and the item ends as
// finished.
TEST_F(SaverTest, AFinishDuringAStopKeepsTheFileAndShowsFinished) {
  FakeEngineDownload::Shared engine;
  auto saver = writing(engine, "a.txt", "hello", 5);
  ASSERT_TRUE(written);
  engine.onCancel = [&] { saver->finished(); };
  downloads.stopAllRunning();
  EXPECT_EQ(read(folder / "a.txt"), "hello");
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::finished);
}

// A quit cannot wait for the engine, so the files must be gone when stopAllRunning returns, before
// either cancel has been answered. Reports that come after that must find nothing left to do.
TEST_F(SaverTest, QuittingRemovesWhatTheDownloadsWroteAndNothingElse) {
  FakeEngineDownload::Shared first;
  FakeEngineDownload::Shared second;
  auto a = add(first);
  auto b = add(second);
  // Only a gets bytes on disk; b has a destination but no file in it, and its stop must work just
  // the same.
  const auto writtenA = a->chooseDestination("a.txt", std::nullopt, 10);
  const auto writtenB = b->chooseDestination("b.txt", std::nullopt, 10);
  ASSERT_TRUE(writtenA && writtenB);
  write(*writtenA, "part");
  // Someone else's link put at b's reserved name is not touched.
  std::filesystem::create_symlink(folder / "elsewhere", folder / "b.txt");
  // The engine has not answered either cancel yet when the quit goes on.
  EXPECT_EQ(downloads.runningCount(), 2);
  downloads.stopAllRunning();
  EXPECT_EQ(first.cancels, 1);
  EXPECT_EQ(second.cancels, 1);
  // The partial file and both work folders are gone, and the link at b's reserved name is the one
  // entry left.
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(downloads.runningCount(), 0);
  for (const auto& item : downloads.items().peek()) EXPECT_EQ(item.state, DownloadState::stopped);
  // The engine's reports arrive later and change nothing, a late finish included.
  a->failed("NSURLErrorDomain", -999);
  // Unlike a finish reported from within the cancel, this one comes after the file was removed, so
  // the item has to stay stopped.
  b->finished();
  EXPECT_EQ(downloads.items().peek()[1].state, DownloadState::stopped);
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::stopped);
}

// Choosing a destination first clears work folders that an earlier run left in the same folder.
// The test sets up three entries with the work folder prefix, of which only the first may be
// removed.
TEST_F(SaverTest, FoldersLeftByACrashAreSweptOnceWithoutFollowingLinks) {
  base::testing::TemporaryFolder outside;
  write(outside / "keep.txt", "outside");
  // A crashed run's folder with a partial file and a link out; a link under the prefix; a live
  // download's folder, still held.
  const auto stale = folder / ".velmora-downloads-stale1";
  std::filesystem::create_directory(stale);
  // The same mode, 0700, as a work folder made by the code itself.
  std::filesystem::permissions(stale, std::filesystem::perms::owner_all);
  write(stale / "download.wkdownload", "partial");
  std::filesystem::create_symlink(outside / "keep.txt", stale / "out");
  std::filesystem::create_directory_symlink(outside.path(), folder / ".velmora-downloads-link1");
  // This folder looks like the stale one from outside, but the live object still holds it. The
  // sweep has to tell the two apart, or it would delete a running download's bytes.
  auto live = DownloadWorkFolder::make(folder.path());
  ASSERT_TRUE(live);
  write(live->file(), "running elsewhere");

  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  const auto written = saver->chooseDestination("a.txt", std::nullopt, -1);
  ASSERT_TRUE(written);
  EXPECT_FALSE(downloadFileExists(stale));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / ".velmora-downloads-link1"));
  // The stale folder contained a link to this file; the sweep removes the link and leaves its
  // target alone.
  EXPECT_EQ(read(outside / "keep.txt"), "outside");
  EXPECT_EQ(read(live->file()), "running elsewhere");
  // The count of 1 covers the stale folder only, not the link and not the live folder.
  EXPECT_EQ(recorder.messages("downloads").front(), "Removed 1 unfinished downloads left by an earlier run");

  // Later downloads to the same folder do not look again.
  std::filesystem::create_directory(stale);
  std::filesystem::permissions(stale, std::filesystem::perms::owner_all);
  FakeEngineDownload::Shared other;
  ASSERT_TRUE(add(other)->chooseDestination("b.txt", std::nullopt, -1));
  // The same stale folder, put back, survives the second download, which shows that the sweep is
  // done once for a folder.
  EXPECT_TRUE(downloadFileExists(stale));
}

TEST_F(SaverTest, ProgressIsRelayedWithUnknownTotalsAsNone) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  ASSERT_TRUE(saver->chooseDestination("a.txt", std::nullopt, -1));
  saver->relayProgress(10, -1);
  EXPECT_EQ(downloads.items().peek()[0].received, 10u);
  EXPECT_EQ(downloads.items().peek()[0].expected, std::nullopt);
  // Progress is throttled by the clock, which moves only when told to. Without this step the
  // second report would come at the same moment as the first and be dropped.
  clock.advance(std::chrono::milliseconds(300));
  saver->relayProgress(20, 100);
  EXPECT_EQ(downloads.items().peek()[0].expected, 100u);
}

}  // namespace
}  // namespace velmora::downloads
