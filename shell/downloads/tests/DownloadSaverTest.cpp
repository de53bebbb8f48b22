#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/downloads/DownloadFiles.hpp"
#include "shell/downloads/DownloadSaver.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/tests/FakeEngineDownload.hpp"

namespace velmora::downloads {
namespace {

using testing::FakeEngineDownload;

std::optional<browser::Url> url(std::string_view text) { return browser::Url::parse(text); }

void write(const std::filesystem::path& file, std::string_view text) { std::ofstream(file) << text; }

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaverTest : public ::testing::Test {
 protected:
  std::shared_ptr<DownloadSaver> add(FakeEngineDownload::Shared& engine,
                                     std::optional<browser::Url> page = url("https://page.example/a")) {
    return downloads.add(std::make_unique<FakeEngineDownload>(engine), std::move(page));
  }

  base::testing::TemporaryFolder folder;
  base::ManualClock clock;
  Downloads downloads{folder.path(), clock};
  log::LogRecorder recorder;
};

TEST_F(SaverTest, CreatesTheFileUnderItsNameAndEntersARunningItem) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  EXPECT_EQ(downloads.startingCount(), 1u);
  const auto file = saver->chooseDestination("report.pdf", url("https://files.example/report.pdf"), 1000);
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, folder / "report.pdf");
  EXPECT_TRUE(std::filesystem::is_regular_file(*file));
  EXPECT_EQ(downloads.startingCount(), 0u);
  EXPECT_EQ(downloads.taskCount(), 1u);
  const auto& items = downloads.items().peek();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], (DownloadItem{1, "report.pdf", *file, "files.example", DownloadState::running, 0, 1000}));
}

TEST_F(SaverTest, FreeNamesSkipRunningDownloadsFilesAndDanglingLinks) {
  FakeEngineDownload::Shared first;
  auto running = add(first);
  ASSERT_TRUE(running->chooseDestination("Report.pdf", std::nullopt, -1));
  // Taken: a running download's name in another letter case, a plain file, a dangling link.
  std::filesystem::remove(folder / "Report.pdf");
  write(folder / "report 2.pdf", "old");
  std::filesystem::create_symlink(folder / "nowhere", folder / "report 3.pdf");
  FakeEngineDownload::Shared second;
  auto saver = add(second);
  const auto file = saver->chooseDestination("report.pdf", std::nullopt, -1);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->filename(), "report 4.pdf");
  EXPECT_EQ(read(folder / "report 2.pdf"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
  EXPECT_EQ(downloads.items().peek()[0].expected, std::nullopt);
}

TEST_F(SaverTest, TheAttemptLimitIsTriedAndThenNothingIsAnswered) {
  std::vector<std::string> asked;
  const auto takenUpTo = [&](std::uint32_t last) {
    return [&, last](const std::filesystem::path& candidate) {
      asked.push_back(candidate.filename().string());
      return asked.size() <= last;
    };
  };
  const auto lastFree = downloads.freeFile("a.txt", folder.path(), takenUpTo(Downloads::attemptLimit - 1));
  ASSERT_TRUE(lastFree);
  EXPECT_EQ(lastFree->filename(), "a 10000.txt");
  asked.clear();
  EXPECT_FALSE(downloads.freeFile("a.txt", folder.path(), takenUpTo(Downloads::attemptLimit)));
  EXPECT_EQ(asked.size(), Downloads::attemptLimit);
}

TEST_F(SaverTest, NamesThatCouldLeaveTheFolderStayInIt) {
  for (const std::string_view suggested : {"../escape.txt", "..", ".", "a/b/c.txt", "/etc/passwd"}) {
    const auto file = downloads.freeFile(suggested, folder.path(), downloadFileExists);
    ASSERT_TRUE(file) << suggested;
    EXPECT_EQ(file->parent_path(), folder.path()) << suggested;
    EXPECT_TRUE(isPlainFileName(file->filename().string())) << suggested;
  }
  for (const std::string_view name : {"", ".", "..", "a/b"}) EXPECT_FALSE(isPlainFileName(name)) << name;
}

TEST_F(SaverTest, ExclusiveCreationNeverWritesThroughALink) {
  write(folder / "target", "kept");
  std::filesystem::create_symlink(folder / "target", folder / "link");
  EXPECT_EQ(createExclusively(folder / "link"), Creation::taken);
  EXPECT_EQ(createExclusively(folder / "target"), Creation::taken);
  EXPECT_EQ(read(folder / "target"), "kept");
  EXPECT_EQ(createExclusively(folder / "new"), Creation::created);
  removePlainFile(folder / "link");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
}

TEST_F(SaverTest, AnUnusableFolderGivesNoDestination) {
  downloads.setFolderForNextDownload([] { return std::filesystem::path("relative/folder"); });
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  EXPECT_FALSE(saver->chooseDestination("a.txt", std::nullopt, 1));
  EXPECT_EQ(downloads.startingCount(), 0u);
  EXPECT_TRUE(downloads.items().peek().empty());
}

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

TEST_F(SaverTest, AFailureRemovesTheFileThisDownloadCreatedOnly) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  const auto file = saver->chooseDestination("a.txt", std::nullopt, -1);
  ASSERT_TRUE(file);
  saver->failed("NSURLErrorDomain", -1005);
  EXPECT_FALSE(std::filesystem::exists(*file));
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::failed);
  EXPECT_EQ(recorder.messages("downloads").back(), "A download failed: NSURLErrorDomain -1005");
  EXPECT_EQ(downloads.taskCount(), 0u);
}

TEST_F(SaverTest, AFailureBeforeTheDestinationOnlyLeavesStarting) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  saver->failed("NSURLErrorDomain", -1003);
  EXPECT_EQ(downloads.startingCount(), 0u);
  EXPECT_TRUE(downloads.items().peek().empty());
}

TEST_F(SaverTest, AFinishReadsTheFileSizeAndALaterFailureIsIgnored) {
  FakeEngineDownload::Shared engine;
  engine.received = 3;
  auto saver = add(engine);
  const auto file = saver->chooseDestination("a.txt", std::nullopt, 5);
  ASSERT_TRUE(file);
  write(*file, "hello");
  saver->finished();
  saver->failed("NSURLErrorDomain", -1005);
  EXPECT_EQ(read(*file), "hello");
  const DownloadItem item = downloads.items().peek()[0];
  EXPECT_EQ(item.state, DownloadState::finished);
  EXPECT_EQ(item.received, 5u);
}

TEST_F(SaverTest, StoppingCancelsAndTheCancelRemovesThePartialFile) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  const auto file = saver->chooseDestination("a.txt", std::nullopt, 10);
  ASSERT_TRUE(file);
  engine.onCancel = [&] { saver->failed("NSURLErrorDomain", -999); };
  recorder.clear();
  downloads.stop(1);
  EXPECT_EQ(engine.cancels, 1);
  EXPECT_FALSE(std::filesystem::exists(*file));
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::stopped);
  EXPECT_EQ(recorder.messages("downloads"), std::vector<std::string>{"Stopped a download"});
  EXPECT_EQ(downloads.taskCount(), 0u);
}

TEST_F(SaverTest, AFinishDuringAStopKeepsTheFileAndShowsFinished) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  const auto file = saver->chooseDestination("a.txt", std::nullopt, 5);
  ASSERT_TRUE(file);
  write(*file, "hello");
  engine.onCancel = [&] { saver->finished(); };
  downloads.stopAllRunning();
  EXPECT_EQ(read(*file), "hello");
  EXPECT_EQ(downloads.items().peek()[0].state, DownloadState::finished);
}

TEST_F(SaverTest, QuittingRemovesOnlyFilesTheDownloadsCreated) {
  FakeEngineDownload::Shared first;
  FakeEngineDownload::Shared second;
  auto a = add(first);
  auto b = add(second);
  const auto fileA = a->chooseDestination("a.txt", std::nullopt, 10);
  const auto fileB = b->chooseDestination("b.txt", std::nullopt, 10);
  ASSERT_TRUE(fileA && fileB);
  // The engine has not answered either cancel yet when the quit goes on.
  EXPECT_EQ(downloads.runningCount(), 2);
  // Someone else's file put at b's place after the saver's own was removed is not touched.
  std::filesystem::remove(*fileB);
  std::filesystem::create_symlink(folder / "elsewhere", *fileB);
  downloads.stopAllRunning();
  EXPECT_EQ(first.cancels, 1);
  EXPECT_EQ(second.cancels, 1);
  EXPECT_FALSE(std::filesystem::exists(*fileA));
  EXPECT_TRUE(std::filesystem::is_symlink(*fileB));
  EXPECT_EQ(downloads.runningCount(), 0);
  for (const auto& item : downloads.items().peek()) EXPECT_EQ(item.state, DownloadState::stopped);
  // The engine's cancel reports arrive later and change nothing.
  a->failed("NSURLErrorDomain", -999);
  EXPECT_EQ(downloads.items().peek()[1].state, DownloadState::stopped);
}

TEST_F(SaverTest, ProgressIsRelayedWithUnknownTotalsAsNone) {
  FakeEngineDownload::Shared engine;
  auto saver = add(engine);
  ASSERT_TRUE(saver->chooseDestination("a.txt", std::nullopt, -1));
  saver->relayProgress(10, -1);
  EXPECT_EQ(downloads.items().peek()[0].received, 10u);
  EXPECT_EQ(downloads.items().peek()[0].expected, std::nullopt);
  clock.advance(std::chrono::milliseconds(300));
  saver->relayProgress(20, 100);
  EXPECT_EQ(downloads.items().peek()[0].expected, 100u);
}

}  // namespace
}  // namespace velmora::downloads
