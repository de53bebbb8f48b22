#include <fstream>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/pages/downloads/WebDownload.hpp"
#include "shell/pages/tests/gui/ObserverFixture.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::pages::testing {
namespace {

using namespace std::chrono_literals;
using downloads::DownloadState;

std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::filesystem::path& file, std::string_view text) { std::ofstream(file) << text; }

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

class WebDownloadTest : public PageObserverTest {
 protected:
  // Downloads the address through the view's session, as the page menu's download does.
  void download(const std::string& path) {
    WebKitDownload* started = webkit_web_view_download_uri(view.get(), server.url(path).c_str());
    saveDownload(list, started, std::nullopt);
    g_object_unref(started);
  }
  const downloads::DownloadItem& newest() const { return list.items().peek().front(); }
  bool newestIs(DownloadState state) const { return !list.items().peek().empty() && newest().state == state; }

  testsupport::TemporaryFolder folder;
  base::SystemClock clock;
  downloads::Downloads list{folder.path(), clock};
};

TEST_F(WebDownloadTest, ASecondDownloadOfOneNameGetsTheNextFreeName) {
  server.attachment("/file", "report.txt", "plain words", "text/plain");
  download("/file");
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::finished); }));
  download("/file");
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return list.items().peek().size() == 2 && newestIs(DownloadState::finished); }));
  EXPECT_EQ(read(folder.path() / "report.txt"), "plain words");
  EXPECT_EQ(read(folder.path() / "report 2.txt"), "plain words");
  EXPECT_EQ(newest().name, "report 2.txt");
  EXPECT_EQ(newest().received, 11u);
  EXPECT_EQ(newest().host, "127.0.0.1");
}

TEST_F(WebDownloadTest, ADownloadHandedOverTwiceIsSavedOnce) {
  server.attachment("/file", "report.txt", "plain words", "text/plain");
  WebKitDownload* started = webkit_web_view_download_uri(view.get(), server.url("/file").c_str());
  saveDownload(list, started, std::nullopt);
  saveDownload(list, started, std::nullopt);
  g_object_unref(started);
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::finished); }));
  EXPECT_EQ(list.items().peek().size(), 1u);
  EXPECT_EQ(read(folder.path() / "report.txt"), "plain words");
}

TEST_F(WebDownloadTest, ANotFoundAnswerFailsAndLeavesNoFile) {
  server.fail("/missing", 404);
  download("/missing");
  // The engine asks for a destination before it sees the status, so the item exists and fails.
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::failed); }));
  EXPECT_EQ(list.taskCount(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(WebDownloadTest, StoppingMidwayLeavesNoFile) {
  server.stream("/slow", std::vector<std::string>(40, std::string(1000, 'x')), 100ms,
                {.contentType = "application/octet-stream",
                 .headers = {{"Content-Disposition", "attachment; filename=\"slow.bin\""}}});
  download("/slow");
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::running) && newest().received > 0; }));
  list.stop(newest().id);
  ASSERT_TRUE(testsupport::spinUntil([&] { return list.taskCount() == 0; }));
  EXPECT_EQ(newest().state, DownloadState::stopped);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "slow.bin"));
}

TEST_F(WebDownloadTest, AnAttachmentFromAPageEndsUpInTheList) {
  server.attachment("/file", "notes.txt", "some notes", "text/plain");
  server.page("/", "<title>links</title><a id='link' href='/file'>notes</a>");
  factory->setDownloads(&list);
  observer = std::make_unique<PageObserver>(view, recordInto(reports), browser::FormResubmission::asks, 60s);
  loadAndWaitForEnd(server.url("/"));
  click("link");
  ASSERT_TRUE(testsupport::spinUntil([&] { return newestIs(DownloadState::finished); }));
  EXPECT_EQ(read(folder.path() / "notes.txt"), "some notes");
  EXPECT_EQ(newest().host, "127.0.0.1");
}

TEST_F(WebDownloadTest, ALinkPlantedOnTheEnginesWorkingNameIsNeverWrittenThrough) {
  // The engine writes "<name>.wkdownload" before the final name; someone who can write to the
  // downloads folder plants a link there, to a file of the user's elsewhere or to a new place.
  enum class Target { existing, dangling };
  for (const Target target : {Target::existing, Target::dangling}) {
    SCOPED_TRACE(target == Target::existing ? "existing target" : "dangling link");
    testsupport::TemporaryFolder downloadsFolder;
    testsupport::TemporaryFolder elsewhere;
    list.setFolderForNextDownload([&] { return downloadsFolder.path(); });
    const auto outside = elsewhere.path() / "target.txt";
    if (target == Target::existing) write(outside, "the user's own file");
    std::filesystem::create_symlink(outside, downloadsFolder.path() / "planted.txt.wkdownload");
    server.attachment("/planted", "planted.txt", "served bytes", "text/plain");
    const std::size_t before = list.items().peek().size();
    download("/planted");
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return list.items().peek().size() > before && newestIs(DownloadState::finished); }));
    if (target == Target::existing) {
      EXPECT_EQ(read(outside), "the user's own file");
    } else {
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(outside)));
    }
    const auto saved = downloadsFolder.path() / "planted.txt";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(saved)));
    EXPECT_EQ(read(saved), "served bytes");
    EXPECT_EQ(newest().file, saved);
    // The planted link is left as it was; nothing else remains: no backup, no working folder.
    EXPECT_EQ(namesIn(downloadsFolder.path()), (std::vector<std::string>{"planted.txt", "planted.txt.wkdownload"}));
  }
}

TEST_F(WebDownloadTest, AResponseShorterThanItsDeclaredLengthFailsAsALostConnection) {
  log::LogRecorder recorder;
  server.cutShort("/cut.bin",
                  {.contentType = "application/octet-stream",
                   .body = std::string(123456, 'c'),
                   .headers = {{"Content-Disposition", "attachment; filename=\"cut.bin\""}}},
                  5000000);
  download("/cut.bin");
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return !list.items().peek().empty() && newest().state != DownloadState::running; }));
  EXPECT_EQ(newest().state, DownloadState::failed);
  EXPECT_EQ(list.taskCount(), 0u);
  const auto lines = recorder.messages("downloads");
  EXPECT_NE(std::ranges::find(lines, "A download failed: NSURLErrorDomain -1005"), lines.end());
  EXPECT_EQ(std::ranges::find(lines, "Finished a download"), lines.end());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(WebDownloadTest, AnEncodedResponseKeepsItsDecodedBytes) {
  // The declared length counts the encoded bytes; the engine writes the decoded ones.
  const std::string plain(20000, 'z');
  GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, -1);
  std::string packed(plain.size() + 1024, '\0');
  gsize read = 0;
  gsize written = 0;
  ASSERT_EQ(g_converter_convert(G_CONVERTER(compressor), plain.data(), plain.size(), packed.data(), packed.size(),
                                G_CONVERTER_INPUT_AT_END, &read, &written, nullptr),
            G_CONVERTER_FINISHED);
  g_object_unref(compressor);
  packed.resize(written);
  server.respond("/packed", {.contentType = "text/plain",
                             .body = packed,
                             .headers = {{"Content-Encoding", "gzip"},
                                         {"Content-Disposition", "attachment; filename=\"packed.txt\""}}});
  download("/packed");
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return !list.items().peek().empty() && newest().state != DownloadState::running; }));
  EXPECT_EQ(newest().state, DownloadState::finished);
  EXPECT_EQ(newest().received, plain.size());
  EXPECT_TRUE(testing::read(folder.path() / "packed.txt") == plain);
}

TEST_F(WebDownloadTest, NamesUpToTheFileSystemsLimitDownload) {
  for (const std::size_t length : {245u, 250u, 255u}) {
    const std::string name = std::string(length - 4, 'n') + ".txt";
    SCOPED_TRACE(length);
    server.attachment("/long" + std::to_string(length), name, "long named", "text/plain");
    const std::size_t before = list.items().peek().size();
    download("/long" + std::to_string(length));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return list.items().peek().size() > before && newest().state != DownloadState::running; }));
    EXPECT_EQ(newest().state, DownloadState::finished);
    EXPECT_EQ(newest().name, name);
    EXPECT_EQ(read(folder.path() / name), "long named");
  }
  EXPECT_EQ(namesIn(folder.path()).size(), 3u);
}

}  // namespace
}  // namespace velmora::pages::testing
