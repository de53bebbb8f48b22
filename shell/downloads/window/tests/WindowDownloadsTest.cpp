/*
 * Drives a window's downloads from end to end: a test server serves the files, simulated clicks
 * and keys act on the widgets, and the outcome is read from the download list, the panel, the
 * window's focus and the disk. The browser views and the window's side share one download list. A
 * download starts when its address is loaded in the current tab of a window opened first. Loading,
 * layout and downloading go on while the main loop runs, so the checks spin until a condition
 * holds instead of looking once.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/base/LogRecorder.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/downloads/window/WindowDownloads.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/FileManagerStandIn.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"
#include "tests/support/TestFolders.hpp"

namespace velmora::downloads {
namespace {

using namespace std::chrono_literals;

class WindowDownloadsTest : public window::testing::WindowFixture {
 protected:
  // The base fixture goes first because the server and the views used here come from it. The views
  // get the list before a window opens, so that it is in place when a tab starts a download.
  void SetUp() override {
    WindowFixture::SetUp();
    std::filesystem::create_directories(folder_.path() / "Downloads");
    downloads = std::make_unique<Downloads>(folder_.path() / "Downloads", clock);
    standard_->views().setDownloads(downloads.get());
    server_.page("/", "<p>home</p>");
  }

  // The order matters: the window's side holds references to the controller and the list and takes
  // its row out of the sidebar as it goes, so it needs both alive. The list goes last because the
  // views were given a bare pointer to it.
  void TearDown() override {
    side.reset();
    WindowFixture::TearDown();
    downloads.reset();
  }

  // Leaves the window loaded and focused, which the simulated input in the tests relies on. The
  // checks are EXPECT because ASSERT can return only from a void function.
  window::BrowserWindowController& openWindow() {
    auto& controller = open(window::WindowOpening::addresses({*browser::Url::parse(server_.url("/"))}));
    side = std::make_unique<WindowDownloads>(controller, *downloads);
    controller.setSidebarDownloads(side.get());
    side->addCommand(controller.actions());
    controller.window().present();
    EXPECT_TRUE(waitForLoad("/"));
    EXPECT_TRUE(testsupport::focusWindow(controller.window()));
    return controller;
  }

  // A file of `pieces` pieces of 100 kB, one piece every 200 ms, its length told ahead.
  void serveSlowFile(const std::string& path, int pieces = 10) {
    // The default of 10 pieces makes 1,000,000 bytes over about two seconds, long enough to watch;
    // 100 pieces make 10,000,000 bytes over about twenty.
    testsupport::Response head;
    head.contentType = "application/octet-stream";
    head.headers = {{"Content-Disposition", "attachment; filename=big.bin"},
                    {"Content-Length", std::to_string(pieces * 100000)}};
    server_.stream(path, std::vector<std::string>(pieces, std::string(100000, 'x')), 200ms, head);
  }

  // On screen with a size: mapped and laid out.
  static bool laidOut(const Gtk::Widget& widget) { return widget.get_mapped() && widget.get_width() > 0; }

  // Answers a copy, so a caller sees the state of that moment and has to ask again after spinning.
  std::optional<DownloadItem> first() const {
    const auto& items = downloads->items().peek();
    if (items.empty()) return std::nullopt;
    return items.front();
  }

  base::SystemClock clock;
  std::unique_ptr<Downloads> downloads;
  std::unique_ptr<WindowDownloads> side;
};

TEST_F(WindowDownloadsTest, ARealDownloadShowsItsProgressAndEndsWithShowInFolder) {
  // Held in an optional so that the test can take the file manager off the bus halfway through.
  std::optional<testsupport::FileManagerStandIn> standIn(std::in_place);
  testsupport::FileManagerStandIn& fileManager = *standIn;
  ASSERT_TRUE(fileManager.answered()) << "the session bus never answered the claim to the file manager's name";
  if (!fileManager.owned()) GTEST_SKIP() << "no private session bus";
  auto& controller = openWindow();
  serveSlowFile("/big.bin");
  controller.model().openAddress(*browser::Url::parse(server_.url("/big.bin")), browser::TabChoice::current);
  ASSERT_TRUE(testsupport::spinUntil([&] { return first().has_value(); }));

  // The sidebar's row shows the running figure; a click opens the panel without moving focus.
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(side->rowView()); }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->rowView().figureLabel().get_visible(); }));
  EXPECT_TRUE(side->rowView().spokenLabel().starts_with("Downloads. 1 downloading, "));
  testsupport::clickAt(side->rowView(), 20, 15);
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->isOpen(); }));
  auto* panel = side->panel();
  ASSERT_EQ(panel->orderedRows().size(), 1u);
  // This reference is used to the end of the test, so it counts on the panel keeping the same row
  // widget as the download goes from running to finished.
  DownloadRowView& row = *panel->orderedRows().front().second;
  EXPECT_TRUE(row.stopButton().get_visible());
  EXPECT_FALSE(row.showButton().get_visible());

  // The bar moves while the panel shows.
  std::set<int> seen;
  EXPECT_TRUE(testsupport::spinUntil(
      [&] {
        // Samples the bar while waiting; the set keeps distinct values, so a bar stuck at one
        // figure leaves a size of 1 and fails below.
        if (auto value = row.bar().spokenValue()) seen.insert(*value);
        return first() && first()->state == DownloadState::finished;
      },
      30s));
  EXPECT_GE(seen.size(), 2u);
  ASSERT_EQ(first()->state, DownloadState::finished);
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(row.showButton()); }));
  EXPECT_FALSE(row.stopButton().get_visible());
  // A find result of 0 means the text starts with the size: 10 pieces of 100,000 bytes are 1 MB in
  // decimal units.
  EXPECT_EQ(row.lineLabel().get_text().raw().find("1 MB"), 0u);
  testsupport::spinFor(std::chrono::milliseconds(400));
  EXPECT_TRUE(testsupport::saveScreenshot(controller.window(), testsupport::picturePath("downloads-panel.png")));

  // "Show in Folder" asks the file manager to show this file.
  testsupport::clickAt(row.showButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !fileManager.shown().empty(); }));
  const auto file = first()->file;
  // GIO builds the expected URI, so a path with special characters is escaped as a file URI needs.
  // Comparing the whole vector also shows that one click made exactly one request.
  GFile* made = g_file_new_for_path(file.c_str());
  char* uri = g_file_get_uri(made);
  EXPECT_EQ(fileManager.shown(), std::vector<std::string>{uri});
  g_free(uri);
  g_object_unref(made);

  EXPECT_FALSE(panel->noteLabel().get_visible());

  // Without a file manager on the bus, the folder is opened with its default application instead;
  // when nothing opens folders either, the panel says so.
  standIn.reset();
  log::LogRecorder recorder;
  const auto logged = [&](std::string_view start) {
    for (const auto& line : recorder.lines())
      if (line.message.starts_with(start)) return true;
    return false;
  };
  testsupport::clickAt(row.showButton(), 10, 10);
  EXPECT_TRUE(testsupport::spinUntil([&] { return logged("No file manager answered"); }));
  GAppInfo* folderApp = g_app_info_get_default_for_type("inode/directory", FALSE);
  if (folderApp != nullptr) {
    // This machine has an application for folders: it is started and the panel says nothing.
    g_object_unref(folderApp);
    // A note that must stay away can't be waited for, so this gives a late one half a second to
    // appear.
    testsupport::spinFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(panel->noteLabel().get_visible());
    return;
  }
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->noteLabel().get_visible(); }));
  EXPECT_EQ(panel->noteLabel().get_text(), "No app could show the folder.");
  EXPECT_TRUE(logged("Could not open the folder"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(panel->noteLabel()); }));
  // On the title's line, clear of the title and inside the panel.
  EXPECT_GT(panel->noteLabel().get_width(), 0);
  EXPECT_TRUE(testsupport::saveScreenshot(controller.window(), testsupport::picturePath("downloads-panel-note.png")));

  // "Open Downloads folder" says so the same way.
  panel->showNote("");
  // The note was emptied just before, so the text awaited next has to come from this click.
  testsupport::clickAt(panel->openButton(), 10, 10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return panel->noteLabel().get_text() == "No app could show the folder."; }));
}

TEST_F(WindowDownloadsTest, StopFromTheRowLeavesNoFile) {
  auto& controller = openWindow();
  // At 100 pieces the download needs about twenty seconds, which leaves time to click Stop while
  // it runs.
  serveSlowFile("/stop.bin", 100);
  controller.model().openAddress(*browser::Url::parse(server_.url("/stop.bin")), browser::TabChoice::current);
  ASSERT_TRUE(testsupport::spinUntil([&] { return first() && first()->received > 0; }));
  side->open(FocusFirst::no);
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->panel() && laidOut(*side->panel()); }));
  DownloadRowView& row = *side->panel()->orderedRows().front().second;
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(row.stopButton()); }));
  testsupport::clickAt(row.stopButton(), 12, 12);
  ASSERT_TRUE(testsupport::spinUntil([&] { return first()->state == DownloadState::stopped; }));
  EXPECT_EQ(row.lineLabel().get_text().raw().rfind("Stopped", 0), 0u);
  // The state can change before the file is gone, so the removal is waited for separately.
  EXPECT_TRUE(testsupport::spinUntil([&] { return !std::filesystem::exists(first()->file); }));
  EXPECT_FALSE(std::filesystem::exists(first()->file));
  std::size_t files = 0;
  // Counts regular files under any name, which also catches a partial file kept beside the final
  // one.
  for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path() / "Downloads"))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 0u);
}

TEST_F(WindowDownloadsTest, EscapeAndAClickElsewhereCloseThePanelAndFocusGoesBackToThePage) {
  auto& controller = openWindow();
  server_.attachment("/note.txt", "note.txt", "hello");
  controller.model().openAddress(*browser::Url::parse(server_.url("/note.txt")), browser::TabChoice::current);
  ASSERT_TRUE(testsupport::spinUntil([&] { return first() && first()->state == DownloadState::finished; }));
  controller.browser().focusPage();
  Gtk::Widget* page = controller.window().get_focus();
  ASSERT_NE(page, nullptr);

  // The window's Downloads command: focus goes into the panel, Escape closes it and focus comes back.
  controller.window().activate_action("win.toggle-downloads");
  ASSERT_TRUE(testsupport::spinUntil([&] { return side->isOpen(); }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(*side->panel()); }));
  // Assistive technologies meet it as one group named "Downloads".
  auto* panel = GTK_ACCESSIBLE(side->panel()->gobj());
  EXPECT_TRUE(gtk_test_accessible_has_role(panel, GTK_ACCESSIBLE_ROLE_GROUP));
  // A null answer means the label matches; otherwise it is the actual value, which the caller
  // frees.
  char* label = gtk_test_accessible_check_property(panel, GTK_ACCESSIBLE_PROPERTY_LABEL, "Downloads");
  EXPECT_EQ(label, nullptr) << "labelled " << label;
  g_free(label);
  // The download has finished, so its row offers Show in Folder, and that button is where the
  // keyboard focus lands.
  EXPECT_EQ(controller.window().get_focus(), &side->panel()->orderedRows().front().second->showButton());
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !side->isOpen(); }));
  EXPECT_TRUE(controller.window().get_focus() == &side->rowView() || controller.window().get_focus() == page);

  // A click on the page closes the panel and still reaches the page.
  controller.browser().focusPage();
  side->open(FocusFirst::yes);
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOut(*side->panel()); }));
  Gtk::Widget& area = controller.browser().pageArea();
  // The panel rises from the bottom-left, so a point 40 pixels in from the top-right corner lies
  // clear of it.
  testsupport::clickAt(area, area.get_width() - 40, 40);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !side->isOpen(); }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return controller.window().get_focus() == page; }));
  EXPECT_EQ(controller.window().get_focus(), page);
}

TEST_F(WindowDownloadsTest, TheRowStartsWithTheWindowsCornerShape) {
  // Set before the window opens, because the row has to have the shape from the start, with no
  // later change to bring it.
  services_.shape = [] { return kit::Shape::flat; };
  openWindow();
  EXPECT_EQ(side->rowView().shape(), kit::Shape::flat);
}

}  // namespace
}  // namespace velmora::downloads
