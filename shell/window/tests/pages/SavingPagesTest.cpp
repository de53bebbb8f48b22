/*
 * Drives the save and print commands of a live window and judges them by what they leave behind:
 * files in the test's folder, lines in the "pages" log, the names proposed to the chooser and
 * whether canPrint() holds. A test sets the answers on the shared fake panels before it runs a
 * command, because the window takes them from there. It then spins the main loop until a log line,
 * a proposal or an alert shows how far the command got. Checks that something did not happen come
 * after such a sign or after a fixed wait.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/window/tests/pages/FakeSavePanels.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// "Save page as…" and "Print…" of a window over a real page, with the file chooser and the print
// settings answered by the test.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// caller's search for text fails as an expectation instead of throwing.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  return read.str();
}

class SavingPagesTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    services_.savePanels = panels_;
  }

  // Expects the load instead of asserting it, since a fatal assertion cannot be used in a function
  // that returns a value. A failed load is recorded and the test goes on.
  BrowserWindowController& openPage(const std::string& path, const std::string& html) {
    server_.page(path, html);
    auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url(path))}));
    EXPECT_TRUE(waitForLoad(path));
    return window;
  }

  // The window's services get this same object, so a test can still change the answers or release
  // a held one after the window is open.
  std::shared_ptr<FakeSavePanels> panels_ = std::make_shared<FakeSavePanels>();
};

TEST_F(SavingPagesTest, SavePageAsWritesThePageIntoTheChosenFileUnderItsTitlesName) {
  auto& window = openPage("/trip", "<title>Notes: a trip</title><p>kept-words-of-the-page</p>");
  const std::filesystem::path file = folder_.path() / "chosen.mhtml";
  panels_->answer = file;
  panels_->holdAnswer = true;
  log::LogRecorder logs;
  // The proposed file name comes from the title, so the title must have reached the tab before the
  // command runs.
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->title() == "Notes: a trip"; }));
  ASSERT_TRUE(window.browser().saving().canPrint());

  // A print that slipped through would write this file, which makes its absence below a real
  // check.
  panels_->printFile = folder_.path() / "meanwhile.pdf";
  ASSERT_TRUE(runCommand(window, "save-page-as"));
  window.window().activate_action("win.print-page");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !panels_->proposed.empty(); }));
  // The colon is dropped and the extension added: "Notes: a trip" becomes "Notes a trip.mhtml".
  EXPECT_EQ(panels_->proposed, (std::vector<std::string>{"Notes a trip.mhtml"}));
  // The chooser is the window's sheet while it shows: nothing else saves or prints meanwhile.
  EXPECT_FALSE(window.browser().saving().canPrint());
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(panels_->printFile));

  panels_->release();
  // The log line marks the end of the save, so the file is read only after it.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !logs.messages("pages").empty(); }));
  EXPECT_NE(contents(file).find("kept-words-of-the-page"), std::string::npos);
  const auto lines = logs.messages("pages");
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0], "Saved a page as a web archive: " + std::to_string(std::filesystem::file_size(file)) + " bytes");
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().saving().canPrint(); }));
}

TEST_F(SavingPagesTest, ACancelledChooserSavesNothingAndLogsNothing) {
  auto& window = openPage("/a", "<title>A</title><p>a");
  log::LogRecorder logs;
  ASSERT_TRUE(runCommand(window, "save-page-as"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return panels_->proposed.size() == 1U; }));
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(logs.messages("pages").empty());
  // No name was chosen, so the whole folder is searched for an archive.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
    EXPECT_NE(entry.path().extension(), ".mhtml") << entry.path();
  EXPECT_EQ(window.browser().saving().failureSheet(), nullptr);
}

TEST_F(SavingPagesTest, AFileThatCannotBeWrittenIsToldInOneAlert) {
  auto& window = openPage("/a", "<title>A</title><p>a");
  // The parent folder does not exist, so the write fails whatever the user's permissions.
  panels_->answer = folder_.path() / "no such folder" / "a.mhtml";
  ASSERT_TRUE(runCommand(window, "save-page-as"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().saving().failureSheet() != nullptr; }));
  EXPECT_FALSE(std::filesystem::exists(*panels_->answer));
  // While the alert shows, the window neither saves nor prints.
  EXPECT_FALSE(window.browser().saving().canPrint());
  window.browser().saving().failureSheet()->buttons().at(0)->activate();
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().saving().canPrint(); }));
}

TEST_F(SavingPagesTest, ATabClosedWhileTheChooserShowsIsNotSavedAndNothingIsShown) {
  auto& window = openPage("/a", "<title>A</title><p>a");
  const std::filesystem::path file = folder_.path() / "late.mhtml";
  panels_->answer = file;
  panels_->holdAnswer = true;
  log::LogRecorder logs;
  ASSERT_TRUE(runCommand(window, "save-page-as"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return panels_->proposed.size() == 1U; }));
  // The tab goes while the answer is still held, so the chosen file arrives for a page that no
  // longer exists.
  window.browser().closeTab(*window.model().activeTabID(), sidebar::SidebarWindow::WakesNext::yes,
                            sidebar::SidebarWindow::RecordsClosed::no);
  panels_->release();
  ASSERT_TRUE(testsupport::spinUntil([&] { return !logs.messages("pages").empty(); }));
  EXPECT_EQ(logs.messages("pages"), (std::vector<std::string>{"Save page as: the page closed before it was saved"}));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(window.browser().saving().failureSheet(), nullptr);
}

TEST_F(SavingPagesTest, PrintWithPrintToFileSettingsWritesAPdf) {
  auto& window = openPage("/print", "<title>Printed</title><p>on paper");
  panels_->printFile = folder_.path() / "printed.pdf";
  log::LogRecorder logs;
  ASSERT_TRUE(runCommand(window, "print-page"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !logs.messages("pages").empty(); }, std::chrono::seconds(20)));
  EXPECT_EQ(logs.messages("pages"), (std::vector<std::string>{"Print: printed or saved"}));
  // The log line reads the same for paper and file, so the PDF signature is what proves the file
  // was written.
  EXPECT_TRUE(contents(panels_->printFile).starts_with("%PDF"));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().saving().canPrint(); }));
}

TEST_F(SavingPagesTest, ABlankTabIsNeitherSavedNorPrinted) {
  auto& window = open(WindowOpening::newTab());
  panels_->printFile = folder_.path() / "blank.pdf";
  log::LogRecorder logs;
  EXPECT_FALSE(window.browser().saving().canPrint());
  // The actions are activated directly although canPrint() is false, to show that they do nothing
  // even when asked.
  window.window().activate_action("win.save-page-as");
  window.window().activate_action("win.print-page");
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(panels_->proposed.empty());
  EXPECT_FALSE(std::filesystem::exists(panels_->printFile));
  EXPECT_TRUE(logs.messages("pages").empty());
}

TEST_F(SavingPagesTest, AnErrorPageIsNeitherSavedNorPrinted) {
  server_.dropConnection("/cut");
  auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/cut"))}));
  // The connection is dropped, so the test waits for the error page and does not use openPage,
  // which expects a load.
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().layers().errorPage() != nullptr; }, 20s));
  panels_->printFile = folder_.path() / "error.pdf";
  EXPECT_FALSE(window.browser().saving().canPrint());
  window.window().activate_action("win.save-page-as");
  window.window().activate_action("win.print-page");
  testsupport::spinFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(panels_->proposed.empty());
  EXPECT_FALSE(std::filesystem::exists(panels_->printFile));
}

}  // namespace
}  // namespace velmora::window::testing
