/*
 * Checks which folder downloads go to by driving DownloadsFolder against a settings file and
 * folders made in a temporary place. Each test builds a Settings over the file and a
 * DownloadsFolder over that Settings, then compares what the object answers, what the file holds
 * when opened anew and which messages were recorded. Building the pair again over the same file
 * plays the part of the next run. Cases about refused access, stale bookmarks or counted starts
 * and stops use FakeBookmarks in place of PathBookmarks.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/platform/PathBookmarks.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/settings/tests/FakeBookmarks.hpp"

namespace velmora::settings {
namespace {

using base::testing::TemporaryFolder;

class DownloadsFolderTest : public ::testing::Test {
 protected:
  DownloadsFolderTest() {
    std::filesystem::create_directories(downloads);
    std::filesystem::create_directories(chosen);
  }
  std::filesystem::path file() const { return folder / "velmora/settings.ini"; }
  // Opens the file anew, so an expectation sees what was saved and not a value still held by the
  // Settings under test.
  base::UserDefaults reread() const { return base::UserDefaults(file()); }

  // Declared before the paths below, which are initialised from it in declaration order and so are
  // ready when the constructor body makes the folders.
  TemporaryFolder folder;
  log::LogRecorder recorder;
  platform::PathBookmarks bookmarks;
  std::filesystem::path downloads = folder / "Downloads";
  std::filesystem::path chosen = folder / "Chosen";
};

TEST_F(DownloadsFolderTest, ChoosingAnotherFolderKeepsItAcrossRuns) {
  {
    Settings settings(file());
    DownloadsFolder kept(settings, bookmarks, downloads);
    EXPECT_TRUE(kept.choose(chosen));
    EXPECT_EQ(kept.folder(), chosen);
    EXPECT_EQ(kept.nextDownloadFolder(), chosen);
  }
  Settings settings(file());
  DownloadsFolder again(settings, bookmarks, downloads);
  EXPECT_EQ(again.folder(), chosen);
  // One message for both runs: the second took up the kept folder without logging a choice.
  EXPECT_EQ(recorder.messages("settings"), std::vector<std::string>{"Set downloadsFolder to another folder"});
}

TEST_F(DownloadsFolderTest, ChoosingTheDownloadsFolderOrALinkToItClearsTheChoice) {
  const auto link = folder / "link-to-downloads";
  std::filesystem::create_directory_symlink(downloads, link);
  for (const auto& pick : {downloads, link, std::filesystem::path(downloads.string() + "/")}) {
    SCOPED_TRACE(pick.string());
    Settings settings(file());
    DownloadsFolder kept(settings, bookmarks, downloads);
    // Each turn first keeps another folder; without it there would be no choice to clear, and the
    // check for the missing key would prove nothing.
    ASSERT_TRUE(kept.choose(chosen));
    EXPECT_TRUE(kept.choose(pick));
    EXPECT_EQ(kept.folder(), std::nullopt);
    EXPECT_FALSE(reread().contains("downloadsFolder"));
    EXPECT_EQ(recorder.messages("settings").back(), "Set downloadsFolder to Downloads");
  }
}

TEST_F(DownloadsFolderTest, ChoosingTheFolderInUseAgainTellsNoObserverAndKeepsAccess) {
  testing::FakeBookmarks fake;
  Settings settings(file());
  // The fake resolves kept text to the same path, so a plain path serves as the bookmark.
  settings.downloadsFolder.set(chosen.string());
  DownloadsFolder kept(settings, fake, downloads);
  ASSERT_EQ(kept.folder(), chosen);
  base::Tracker tracker([&] { (void)kept.folder(); });
  EXPECT_TRUE(kept.choose(chosen));
  EXPECT_FALSE(tracker.isPending());
  EXPECT_TRUE(fake.stopped.empty());
  // The single start comes from construction; choosing the same folder again adds neither a start
  // nor a stop.
  EXPECT_EQ(fake.started, std::vector<std::filesystem::path>{chosen});
}

TEST_F(DownloadsFolderTest, AFolderThatCannotBeKeptIsRefusedAndThePreviousOneStays) {
  Settings settings(file());
  DownloadsFolder kept(settings, bookmarks, downloads);
  ASSERT_TRUE(kept.choose(chosen));
  recorder.clear();
  EXPECT_FALSE(kept.choose(folder / "missing"));
  EXPECT_EQ(kept.folder(), chosen);
  // In GLib's I/O error domain 1 means not found. The path itself must not show in the message.
  EXPECT_EQ(recorder.messages("settings"),
            std::vector<std::string>{"Couldn't keep the downloads folder <private>: g-io-error-quark 1"});
}

TEST_F(DownloadsFolderTest, TheNextDownloadMakesTheDownloadsFolderWhenTheAccountHasNone) {
  // Hides the fixture's folder of the same name, which already exists; here even the parent is
  // missing.
  const auto downloads = folder / "home/Downloads";
  Settings settings(file());
  DownloadsFolder kept(settings, bookmarks, downloads);
  EXPECT_FALSE(std::filesystem::exists(downloads));
  EXPECT_EQ(kept.nextDownloadFolder(), downloads);
  EXPECT_TRUE(std::filesystem::is_directory(downloads));
  EXPECT_EQ(recorder.messages("settings"), std::vector<std::string>{"Made the Downloads folder <private>"});
  // Once there, it is only used.
  recorder.clear();
  EXPECT_EQ(kept.nextDownloadFolder(), downloads);
  EXPECT_TRUE(recorder.messages("settings").empty());
}

TEST_F(DownloadsFolderTest, AFolderDeletedDuringTheRunIsForgottenAtTheNextDownload) {
  Settings settings(file());
  DownloadsFolder kept(settings, bookmarks, downloads);
  ASSERT_TRUE(kept.choose(chosen));
  // The folder is empty, so a plain remove deletes it while the object still holds it as the
  // choice.
  std::filesystem::remove(chosen);
  recorder.clear();
  EXPECT_EQ(kept.nextDownloadFolder(), downloads);
  EXPECT_EQ(kept.folder(), std::nullopt);
  EXPECT_FALSE(reread().contains("downloadsFolder"));
  // Whole lines are compared here, to pin the warning level as well as the text.
  EXPECT_EQ(recorder.lines(), (std::vector<log::LogRecorder::Line>{
                                  {"settings", G_LOG_LEVEL_WARNING,
                                   "Forgot the downloads folder <private>: it's gone or can't be written to"}}));
  // A file where the folder was is no folder either.
  std::ofstream(chosen.string()) << "x";
  // Something exists at the path now, so the error is 4, not a directory, instead of 1, not found.
  ASSERT_TRUE(kept.choose(chosen) == false);
  EXPECT_EQ(recorder.messages("settings").back(), "Couldn't keep the downloads folder <private>: g-io-error-quark 4");
}

TEST_F(DownloadsFolderTest, AKeptFolderThatNoLongerExistsIsForgottenAtStart) {
  {
    base::UserDefaults writer(file());
    writer.setText("downloadsFolder", (folder / "gone").string());
  }
  Settings settings(file());
  DownloadsFolder kept(settings, bookmarks, downloads);
  EXPECT_EQ(kept.folder(), std::nullopt);
  EXPECT_FALSE(reread().contains("downloadsFolder"));
  EXPECT_EQ(recorder.messages("settings"),
            std::vector<std::string>{
                "Forgot the downloads folder <private>: its bookmark won't resolve (g-io-error-quark 1)"});
}

TEST_F(DownloadsFolderTest, RefusedAccessAndStaleBookmarksAtStart) {
  {
    testing::FakeBookmarks fake;
    fake.refuseAccess = true;
    Settings settings(file());
    settings.downloadsFolder.set(chosen.string());
    DownloadsFolder kept(settings, fake, downloads);
    EXPECT_EQ(kept.folder(), std::nullopt);
    EXPECT_EQ(settings.downloadsFolder.peek(), std::nullopt);
    EXPECT_EQ(recorder.messages("settings").back(), "Forgot the downloads folder <private>: access was refused");
  }
  {
    testing::FakeBookmarks fake;
    fake.stale = true;
    Settings settings(file());
    settings.downloadsFolder.set(chosen.string());
    DownloadsFolder kept(settings, fake, downloads);
    EXPECT_EQ(kept.folder(), chosen);
    EXPECT_EQ(recorder.messages("settings").back(), "Made the downloads folder's stale bookmark again");
    // The fake still reports a stale bookmark, so the next object tries to make it again and
    // fails, yet the folder stays in use and its kept text is unchanged.
    fake.makeFails = platform::FolderError{"test-domain", 3};
    DownloadsFolder again(settings, fake, downloads);
    EXPECT_EQ(again.folder(), chosen);
    EXPECT_EQ(recorder.messages("settings").back(),
              "Couldn't make the downloads folder's stale bookmark again: test-domain 3");
    EXPECT_EQ(settings.downloadsFolder.peek(), chosen.string());
  }
}

}  // namespace
}  // namespace velmora::settings
