/*
 * Plays the update engine's part: each test calls UpdateWindows directly, takes the window on
 * screen, acts on it and checks which callback ran. Input and closing take effect through the main
 * loop, so the tests spin it until a result shows, and spin a little longer where nothing more may
 * happen. The fixture makes a fresh UpdateWindows for each test, with 0.3.0 as the running
 * version, and shown() has to come before a click because it waits for size and focus.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/application.h>

#include <memory>

#include "shell/updates/views/UpdateWindows.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"
#include "tests/support/SharedApplication.hpp"
#include "tests/support/TestFolders.hpp"

// The updater's windows on the test display, answered with real clicks and keys.
namespace velmora::updates {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

// One version text fills the build version, the display version and the archive's name; a test
// that needs them to differ changes the field. The length gives the progress test its "4.5 MB".
UpdateItem item(std::string version) {
  return {.buildVersion = version,
          .displayVersion = version,
          .archiveUrl = "https://updates.velmora.app/velmora-" + version + ".tar.xz",
          .length = 4'500'000};
}

class UpdateWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves out the test's body, but TearDown still runs, so it has to cope with
    // windows_ being null.
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    application_ = testsupport::sharedApplication("org.velmora.UpdateWindowsTest");
    // The program's resources hold its icon, where the program's own application finds it.
    application_->set_resource_base_path("/org/velmora/Velmora");
    windows_ = std::make_unique<UpdateWindows>(*application_, "0.3.0");
  }
  void TearDown() override {
    // The windows go first; the short spin then lets GTK finish hiding them and runs idle calls
    // left over from closed windows, before the next test starts.
    windows_.reset();
    testsupport::spinFor(30ms);
  }

  UpdateWindow& shown() {
    // A window just presented has no size until its first layout. A click aims at the middle of a
    // widget, so it would miss before the width is known.
    EXPECT_TRUE(spinUntil([&] { return windows_->shown() != nullptr && windows_->shown()->get_width() > 0; }));
    UpdateWindow& window = *windows_->shown();
    EXPECT_TRUE(testsupport::focusWindow(window));
    return window;
  }
  void click(Gtk::Widget& widget) { testsupport::clickAt(widget, widget.get_width() / 2.0, widget.get_height() / 2.0); }
  [[nodiscard]] bool closes() {
    // shown() gives null for a hidden window as well as for none, so this holds as soon as the
    // window leaves the screen.
    return spinUntil([&] { return windows_->shown() == nullptr; });
  }

  Glib::RefPtr<Gtk::Application> application_;
  std::unique_ptr<UpdateWindows> windows_;
};

TEST_F(UpdateWindowsTest, TheOfferIsAnsweredOnceByEachOfItsWays) {
  struct Case {
    const char* name;
    std::function<void(UpdateWindow&)> act;
    UpdateChoice expected;
  };
  // Makes an action that clicks the button at a given place. The places follow FoundButton: 0
  // skips, 1 is later, 2 installs.
  const auto button = [this](std::size_t index) {
    return [this, index](UpdateWindow& window) { click(window.button(index)); };
  };
  const Case cases[] = {
      {"skip this version", button(0), UpdateChoice::skip},
      {"remind me later", button(1), UpdateChoice::later},
      {"install", button(2), UpdateChoice::install},
      {"Return presses install", [](UpdateWindow&) { testsupport::typeKey(GDK_KEY_Return); }, UpdateChoice::install},
      {"Escape is later", [](UpdateWindow&) { testsupport::typeKey(GDK_KEY_Escape); }, UpdateChoice::later},
      {"closing is later", [](UpdateWindow& window) { window.close(); }, UpdateChoice::later},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A list and not a single value, so that a second answer would show.
    std::vector<UpdateChoice> answers;
    windows_->showUpdateFound(item("0.4.0"), [&](UpdateChoice choice) { answers.push_back(choice); });
    UpdateWindow& window = shown();
    EXPECT_EQ(window.heading(), "A new version of Velmora is available");
    EXPECT_EQ(window.bodyLabel().get_text(),
              "Velmora 0.4.0 is available. You have 0.3.0. Would you like to install it now?");
    c.act(window);
    ASSERT_TRUE(spinUntil([&] { return !answers.empty(); }));
    EXPECT_TRUE(closes());
    // Time for a wrong extra answer, such as a "later" from the closing after "install", to arrive
    // before the whole list is compared.
    testsupport::spinFor(50ms);
    EXPECT_EQ(answers, std::vector<UpdateChoice>{c.expected});
  }
}

// Feed text is never read as markup, and what is no version is not shown at all.
TEST_F(UpdateWindowsTest, FeedTextsShowAsPlainText) {
  std::optional<UpdateChoice> answer;
  UpdateItem odd = item("0.4.0");
  // Only the display version is odd. The build version stays 0.4.0, and that is what the sentence
  // below shows.
  odd.displayVersion = "<b>0.4</b> &amp;";
  windows_->showUpdateFound(odd, [&](UpdateChoice choice) { answer = choice; });
  UpdateWindow& window = shown();
  EXPECT_FALSE(window.bodyLabel().get_use_markup());
  EXPECT_EQ(window.bodyLabel().get_text(),
            "Velmora 0.4.0 is available. You have 0.3.0. Would you like to install it now?");
  // A new window in its place answers the question it leaves: later.
  windows_->showUpToDate();
  // No spin is needed: show() answers the open question before it makes the new window.
  EXPECT_EQ(answer, UpdateChoice::later);
}

TEST_F(UpdateWindowsTest, TheProgressWindowShowsTheDownloadAndItsCancelStopsIt) {
  int cancels = 0;
  windows_->showDownloadStarted(item("0.4.0"), [&] { ++cancels; });
  UpdateWindow& window = shown();
  EXPECT_EQ(window.heading(), "Downloading Velmora 0.4.0…");
  windows_->showDownloadProgress(1'500'000, 4'500'000);
  ASSERT_NE(window.progressBar(), nullptr);
  // 1,500,000 of 4,500,000 bytes is a third; the tolerance allows for rounding in the division.
  EXPECT_NEAR(window.progressBar()->get_fraction(), 1.0 / 3, 1e-9);
  EXPECT_EQ(window.bodyLabel().get_text(), "1.5 MB of 4.5 MB");
  EXPECT_TRUE(testsupport::saveScreenshot(window, testsupport::picturePath("update-progress.png")));
  // Button 0 is Cancel. The window is freed soon after it closes, so the reference isn't used
  // again.
  click(window.button(0));
  ASSERT_TRUE(spinUntil([&] { return cancels == 1; }));
  EXPECT_TRUE(closes());

  // Closing the window stops the download too; once the archive is being unpacked nothing stops.
  windows_->showDownloadStarted(item("0.4.0"), [&] { ++cancels; });
  // close() takes the same way as the title bar's button: a close request, then onClosed, which
  // calls cancel.
  shown().close();
  ASSERT_TRUE(spinUntil([&] { return cancels == 2; }));
  windows_->showDownloadStarted(item("0.4.0"), [&] { ++cancels; });
  UpdateWindow& unpacking = shown();
  windows_->showUnpacking();
  EXPECT_FALSE(unpacking.button(0).get_sensitive());
  EXPECT_EQ(unpacking.bodyLabel().get_text(), "Checking and unpacking the update…");
  // showUnpacking dropped the cancel callback and replaced onClosed, so this close only hides the
  // window and the count stays at 2.
  unpacking.close();
  testsupport::spinFor(50ms);
  EXPECT_EQ(cancels, 2);

  // A check the user asked for shows while it loads; its Cancel stops it.
  windows_->showChecking([&] { ++cancels; });
  // Opening this window also retires the hidden unpacking one, again without a cancel, so the next
  // count is 3.
  UpdateWindow& checking = shown();
  EXPECT_EQ(checking.heading(), "Checking for updates…");
  ASSERT_NE(checking.progressBar(), nullptr);
  click(checking.button(0));
  ASSERT_TRUE(spinUntil([&] { return cancels == 3; }));
  EXPECT_TRUE(closes());
}

TEST_F(UpdateWindowsTest, ReadyToInstallAndTheAlerts) {
  std::vector<UpdateChoice> answers;
  windows_->showReadyToInstall(item("0.4.0"), [&](UpdateChoice choice) { answers.push_back(choice); });
  UpdateWindow& ready = shown();
  EXPECT_EQ(ready.heading(), "Velmora 0.4.0 is ready to install");
  EXPECT_EQ(ready.button(1).get_label(), "Install and restart");
  EXPECT_TRUE(testsupport::saveScreenshot(ready, testsupport::picturePath("update-ready.png")));
  click(ready.button(1));
  ASSERT_TRUE(spinUntil([&] { return answers.size() == 1; }));
  // The first question was answered by its button, so opening this one adds no "later" to the
  // list.
  windows_->showReadyToInstall(item("0.4.0"), [&](UpdateChoice choice) { answers.push_back(choice); });
  click(shown().button(0));
  ASSERT_TRUE(spinUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<UpdateChoice>{UpdateChoice::install, UpdateChoice::later}));

  // Another program of the installation already put the version in use: a restart starts it.
  windows_->showInUseAlready(item("0.4.0"), [&](UpdateChoice choice) { answers.push_back(choice); });
  UpdateWindow& inUse = shown();
  EXPECT_EQ(inUse.heading(), "Velmora 0.4.0 is ready");
  EXPECT_EQ(inUse.bodyLabel().get_text(),
            "It's already installed and starts the next time you open Velmora. Restart Velmora now to start using it.");
  EXPECT_EQ(inUse.button(1).get_label(), "Restart now");
  EXPECT_TRUE(testsupport::saveScreenshot(inUse, testsupport::picturePath("update-in-use.png")));
  click(inUse.button(1));
  ASSERT_TRUE(spinUntil([&] { return answers.size() == 3; }));
  // "Restart now" gives the same choice as "Install and restart"; the two windows differ in their
  // words, not in their answers.
  EXPECT_EQ(answers.back(), UpdateChoice::install);

  windows_->showUpToDate();
  UpdateWindow& upToDate = shown();
  EXPECT_EQ(upToDate.heading(), "You're up to date");
  EXPECT_EQ(upToDate.bodyLabel().get_text(), "Velmora 0.3.0 is the newest version.");
  // An alert's only button is its default and has the focus, so Return presses it. There is no
  // reply to check, only that the window closes.
  testsupport::typeKey(GDK_KEY_Return);
  EXPECT_TRUE(closes());

  // The engine's own detail text doesn't reach the window: the body expected below is the sentence
  // for this error code.
  windows_->showUpdateError(UpdateError::engine(UpdateErrorCode::badSignature, "the signature does not hold"));
  UpdateWindow& failure = shown();
  EXPECT_EQ(failure.heading(), "Couldn't update Velmora");
  EXPECT_EQ(failure.bodyLabel().get_text(),
            "The downloaded update didn't pass Velmora's checks and was removed. Nothing was installed.");
  EXPECT_TRUE(testsupport::saveScreenshot(failure, testsupport::picturePath("update-error.png")));
  // Escape goes through onClosed and not through the button, which covers the alert's other way
  // out.
  testsupport::typeKey(GDK_KEY_Escape);
  EXPECT_TRUE(closes());
}

}  // namespace
}  // namespace velmora::updates
