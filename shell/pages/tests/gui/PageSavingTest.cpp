/*
 * Saves a loaded page as a web archive and prints it to a PDF, then checks three things each time:
 * the result value, the file on disk and the log lines. The fixture loads one small page whose
 * words can be searched for in the output. The operations are asynchronous, and runUntilDone turns
 * each into a plain result. Failures are provoked for real, by folder permissions or by a file
 * size limit when the test runs as root.
 */
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Task.hpp"
#include "shell/pages/PageSaving.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

// A file that cannot be opened reads as empty, the same as one with no bytes.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes longer than a few bytes fail while it exists (as a full or read-only disk would make them),
// whoever runs the test.
class TinyFileLimit {
 public:
  // Going over the limit raises SIGXFSZ, which by default kills the process. It is ignored before
  // the limit drops, so a long write returns an error instead. Just the soft limit is lowered, to
  // 64 bytes, which lets the destructor raise it again without privileges.
  TinyFileLimit() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    tiny.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~TinyFileLimit() {
    // The limit goes back first, so the signal's old handling does not return while the small
    // limit still holds.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_ = nullptr;
};

class PageSavingTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    server.page("/", "<title>Saved page</title><h1>Kept words</h1>");
    view = factory->makeWebView(LoginGroup::shared());
    window = std::make_unique<PageWindow>(view);
    LoadRecorder loads(view.get());
    ASSERT_TRUE(loadAndWait(view.get(), server.url("/"), loads));
  }
  WebViewRef view;
  std::unique_ptr<PageWindow> window;
  testsupport::TemporaryFolder folder;
};

TEST_F(PageSavingTest, SavesTheArchiveIntoAFolder) {
  log::LogRecorder logs;
  const std::filesystem::path file = folder.path() / "Saved page.mhtml";
  EXPECT_EQ(base::runUntilDone(savePage(view, file)), SaveResult::saved);
  const std::string archive = contents(file);
  EXPECT_NE(archive.find("MIME-Version"), std::string::npos);
  EXPECT_NE(archive.find("Kept words"), std::string::npos);
  const std::vector<std::string> lines = logs.messages("pages");
  ASSERT_EQ(lines.size(), 1u);
  // The logged size must equal the bytes really on disk.
  EXPECT_EQ(lines[0], "Saved a page as a web archive: " + std::to_string(archive.size()) + " bytes");
}

TEST_F(PageSavingTest, AFailedWriteFailsOnceAndLeavesTheOldFileAsItWas) {
  const std::filesystem::path file = folder.path() / "page.mhtml";
  { std::ofstream(file) << "earlier"; }
  log::LogRecorder logs;
  // Starts as the opposite of what is expected, so the check below passes only on a result from
  // savePage.
  SaveResult result = SaveResult::saved;
  if (geteuid() != 0) {
    // A folder the user cannot write to.
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The folder's mode forbids creating or renaming entries in it, though it does not stop
    // page.mhtml itself from being opened for writing.
    result = base::runUntilDone(savePage(view, file));
    // Given back at once, because entries of a read-only folder cannot be removed either.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
  } else {
    // Root writes to any folder; a file size limit makes the write fail instead.
    TinyFileLimit limit;
    result = base::runUntilDone(savePage(view, file));
  }
  EXPECT_EQ(result, SaveResult::failed);
  EXPECT_EQ(contents(file), "earlier");
  const std::vector<std::string> lines = logs.messages("pages");
  ASSERT_EQ(lines.size(), 1u);
  // Just the start is compared, since the error code that follows may differ between the two ways
  // of failing.
  EXPECT_TRUE(lines[0].starts_with("Save page as: the file wasn't written, g-io-error-quark ")) << lines[0];
}

TEST_F(PageSavingTest, APageThatClosedIsNotSaved) {
  log::LogRecorder logs;
  // An empty reference stands for the closed page.
  EXPECT_EQ(base::runUntilDone(savePage(WebViewRef(), folder.path() / "x.mhtml")), SaveResult::pageGone);
  EXPECT_EQ(logs.messages("pages"), (std::vector<std::string>{"Save page as: the page closed before it was saved"}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.mhtml"));
}

TEST_F(PageSavingTest, PrintsToAFile) {
  log::LogRecorder logs;
  const std::filesystem::path pdf = folder.path() / "printed.pdf";
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, "Print to File");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  // The settings keep their own copy of the value, so the string can be freed here.
  g_free(uri);
  EXPECT_EQ(base::runUntilDone(printPageWith(view, settings)), PrintResult::printedOrSaved);
  g_object_unref(settings);
  // PDF files begin with these four characters.
  EXPECT_TRUE(contents(pdf).starts_with("%PDF"));
  EXPECT_EQ(logs.messages("pages"), (std::vector<std::string>{"Print: printed or saved"}));
}

}  // namespace
}  // namespace velmora::pages::testing
