#include <fmt/format.h>
#include <gtest/gtest.h>
#include <gtkmm/application.h>
#include <sodium.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "shell/base/Clock.hpp"
#include "shell/connections/views/ConnectionEntryRowView.hpp"
#include "shell/connections/views/ConnectionsCommand.hpp"
#include "shell/connections/views/ConnectionsDayRowView.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"
#include "shell/updates/Updater.hpp"
#include "shell/updates/engine/UpdateEngine.hpp"
#include "shell/updates/engine/tests/TestArchive.hpp"
#include "shell/updates/tests/UpdateReleaseFixtures.hpp"
#include "shell/updates/views/UpdateWindows.hpp"
#include "shell/updates/views/UpdatesCommand.hpp"
#include "tests/support/Commands.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/Screenshot.hpp"
#include "tests/support/SharedApplication.hpp"
#include "tests/support/TestFolders.hpp"
#include "tests/support/TestServer.hpp"

// The updater as a user meets it: the application's "Check for updates…" command, the engine's
// windows answered with real clicks, a download from the shared local HTTPS server into a per-user
// installation under /tmp, and the Connections window over the traffic log in a real store.
namespace velmora::updates {
namespace {

namespace fs = std::filesystem;
namespace vi = velmora_interface;
using namespace std::chrono_literals;
using A = UpdatesActivity;
using testing::feedOf;
using testing::KeyPair;
using testing::makeArchive;
using testing::programTree;
using testing::signedItem;
using testsupport::spinUntil;
using testsupport::TestServer;

class UpdatesEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::ensureGtk()) GTEST_SKIP() << "no display";
    ASSERT_GE(sodium_init(), 0);
    application_ = testsupport::sharedApplication("org.velmora.UpdatesEndToEndTest");
    application_->set_resource_base_path("/org/velmora/Velmora");
    storage_ = velmora::testing::storageInMemory(clock_.wallMilliseconds());
    log_ = std::make_unique<connections::TrafficLog>(*storage_, core::connectionInventory(),
                                                     std::vector<vi::ConnectionRecord>{},
                                                     connections::LogContents::real, clock_);
    settings_ = std::make_unique<settings::Settings>(folder_.path() / "settings.ini");
    windows_ = std::make_unique<UpdateWindows>(*application_, "0.3.0");
    makeUpdater();
    updatesCommand_ = std::make_unique<UpdatesCommand>(*application_, model_);
    connectionsCommand_ = std::make_unique<connections::ConnectionsCommand>(*application_, *log_, *settings_, clock_);
    ASSERT_TRUE(spinUntil([&] { return model_.canCheck().peek(); }));
  }
  void TearDown() override {
    connectionsCommand_.reset();
    updatesCommand_.reset();
    updater_.reset();
    windows_.reset();
    testsupport::spinFor(50ms);
    if (storage_) storage_->close(std::chrono::seconds(2));
  }

  // The updater and engine of a program 0.3.0, started; a second call starts them anew.
  void makeUpdater() {
    updater_.reset();
    const InstallPlace place = InstallPlace::of(installed_.root / "0.3.0" / programInVersion, ::geteuid());
    updater_ = std::make_unique<Updater>(
        *log_, model_, place,
        [this, place](UpdateFrameworkDelegate& delegate) {
          auto made = std::make_unique<UpdateEngine>(
              UpdateEngine::Setup{.build = {.buildVersion = "0.3.0",
                                            .displayVersion = "0.3.0",
                                            .feedAddress = server_.tlsUrl("/appcast.xml"),
                                            .publicKey = key_.publicKey},
                                  .place = place,
                                  .preferences = preferences_,
                                  .driver = *windows_,
                                  .delegate = delegate,
                                  .clock = clock_,
                                  .quit = [this] { ++quits_; },
                                  .firstCheckDelay = std::chrono::hours(1),
                                  .downloadPace = downloadPace_,
                                  .testTrust = UpdateTransfer::TestTrust{server_.certificatePem()}});
          engine_ = made.get();
          return made;
        },
        clock_);
    updater_->start();
  }

  void serveRelease() {
    archive_ = makeArchive(programTree("0.4.0"));
    server_.respond("/v/velmora-0.4.0.tar.xz", {.contentType = "application/x-xz", .body = archive_});
    serveFeed(server_.tlsUrl("/v/velmora-0.4.0.tar.xz"));
  }
  void serveFeed(const std::string& archiveUrl) { serveItems({signedItem(key_, "0.4.0", archiveUrl, archive_)}); }
  void serveItems(const std::vector<UpdateItem>& items) {
    server_.respond("/appcast.xml", {.contentType = "application/rss+xml", .body = feedOf(items)});
  }

  // The window the engine shows now, once it has a size, with the keyboard.
  UpdateWindow& shown(const std::string& heading) {
    EXPECT_TRUE(spinUntil([&] { return windows_->shown() != nullptr && windows_->shown()->heading() == heading; }, 20s))
        << "waited for \"" << heading << "\"; shown: "
        << (windows_->shown() != nullptr ? "\"" + windows_->shown()->heading() + "\"" : std::string("no window"));
    // Without the window the test cannot go on: it ends as failed, not with a crash that takes
    // the tests after it along.
    if (windows_->shown() == nullptr) throw std::runtime_error("no window: " + heading);
    UpdateWindow& window = *windows_->shown();
    EXPECT_TRUE(spinUntil([&] { return window.get_width() > 0; }));
    EXPECT_TRUE(testsupport::focusWindow(window));
    return window;
  }
  // "Check for updates…" as a user reaches it: it comes on again one main-loop turn after a cycle
  // ends.
  void askForUpdates() {
    if (!testsupport::activateOnceOn(*application_, UpdatesCommand::actionName))
      throw std::runtime_error("\"Check for updates…\" stayed off");
  }
  void click(Gtk::Widget& widget) { testsupport::clickAt(widget, widget.get_width() / 2.0, widget.get_height() / 2.0); }
  void cycleEnds() {
    ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, 30s));
    ASSERT_TRUE(spinUntil([&] {
      return !updater_->recorder().hasOpenCheck() && !updater_->recorder().hasOpenDownload();
    })) << "the connections record kept a check or download open";
  }
  std::vector<std::string> versions() const { return testing::installationNames(installed_.root); }

  // The Connections window, opened by the application's command, once it lists `entries` entries.
  std::vector<connections::ConnectionEntryRowView*> connectionsListed(std::size_t entries) {
    application_->activate_action(connections::ConnectionsCommand::actionName);
    std::vector<connections::ConnectionEntryRowView*> found;
    EXPECT_TRUE(spinUntil([&] {
      found.clear();
      connections::ConnectionsListView& list = connectionsCommand_->window()->view().list();
      for (std::size_t i = 0; i < list.rowCount(); ++i)
        if (auto* entry = dynamic_cast<connections::ConnectionEntryRowView*>(&list.rowView(i))) found.push_back(entry);
      return found.size() == entries;
    }));
    return found;
  }
  // The words the core gives an ended connection of this kind to the test server.
  vi::ConnectionRowWords words(const std::string& kind, vi::ConnectionOutcome outcome) {
    const vi::ConnectionRecord record{.kind = kind,
                                      .host = "127.0.0.1",
                                      .startedMs = clock_.wallMilliseconds(),
                                      .endedMs = clock_.wallMilliseconds(),
                                      .state = {vi::ConnectionState::Ended{std::move(outcome)}}};
    return core::connectionRowWords(record, log_->kind(kind));
  }

  testsupport::TemporaryFolder folder_;
  base::SystemClock clock_;
  TestServer server_{TestServer::Tls::On};
  KeyPair key_;
  testing::InstalledVersions installed_;
  testing::MemoryPreferences preferences_;
  std::string archive_;
  Glib::RefPtr<Gtk::Application> application_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<connections::TrafficLog> log_;
  std::unique_ptr<settings::Settings> settings_;
  UpdatesModel model_{"0.3.0", clock_, history::HistoryCalendar::current()};
  std::unique_ptr<UpdateWindows> windows_;
  std::unique_ptr<Updater> updater_;
  UpdateEngine* engine_ = nullptr;
  std::unique_ptr<UpdatesCommand> updatesCommand_;
  std::unique_ptr<connections::ConnectionsCommand> connectionsCommand_;
  int quits_ = 0;
  LeastPace downloadPace_;
};

TEST_F(UpdatesEndToEndTest, TheOffersAnswersReachTheUpdaterAndTheConnectionsWindowListsTheRun) {
  serveRelease();

  // Skip this version: nothing is downloaded, and automatic checks will not offer it again.
  askForUpdates();
  click(shown("A new version of Velmora is available").button(0));
  cycleEnds();
  EXPECT_EQ(preferences_.skipped, "0.4.0");
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  EXPECT_EQ(server_.hits("/v/velmora-0.4.0.tar.xz"), 0);

  // Remind me later: nothing is downloaded either.
  askForUpdates();
  click(shown("A new version of Velmora is available").button(1));
  cycleEnds();
  EXPECT_EQ(server_.hits("/v/velmora-0.4.0.tar.xz"), 0);
  EXPECT_FALSE(updater_->updateWaiting());

  // Install: the download shows its progress, then the update is ready; "Later" leaves it for the quit.
  askForUpdates();
  click(shown("A new version of Velmora is available").button(2));
  UpdateWindow& ready = shown("Velmora 0.4.0 is ready to install");
  EXPECT_EQ(server_.hits("/v/velmora-0.4.0.tar.xz"), 1);
  EXPECT_EQ(model_.activity().peek(), A::ready("0.4.0"));
  EXPECT_TRUE(updater_->updateWaiting());
  click(ready.button(0));
  cycleEnds();
  EXPECT_EQ(quits_, 0);
  EXPECT_EQ(versions(), (std::vector<std::string>{"0.3.0", "0.4.0", "current"}));
  EXPECT_EQ(fs::read_symlink(installed_.root / "current"), "0.3.0");

  // Three checks and one download, today, to the test server, each done.
  const auto entries = connectionsListed(4);
  ASSERT_EQ(entries.size(), 4u);
  const vi::ConnectionOutcome done{vi::ConnectionOutcome::Done{}};
  const std::vector<vi::ConnectionRowWords> expected{words("update-download", done), words("update-check", done),
                                                     words("update-check", done), words("update-check", done)};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i]->nameLabel().get_text().raw(), expected[i].name);
    EXPECT_EQ(entries[i]->hostLabel().get_text().raw(), "127.0.0.1");
    EXPECT_EQ(entries[i]->outcomeLabel().get_text().raw(), expected[i].outcome);
    EXPECT_EQ(entries[i]->entry()->words.tone, expected[i].tone);
  }
  EXPECT_TRUE(entries[0]->isFirst() && entries[3]->isLast());
  connections::ConnectionsListView& list = connectionsCommand_->window()->view().list();
  std::vector<std::string> days;
  for (std::size_t i = 0; i < list.rowCount(); ++i)
    if (auto* day = dynamic_cast<connections::ConnectionsDayRowView*>(&list.rowView(i))) days.push_back(day->name());
  EXPECT_EQ(days, std::vector<std::string>{"Today"});
  EXPECT_TRUE(testsupport::saveScreenshot(connectionsCommand_->window()->window(),
                                          testsupport::picturePath("connections-after-update.png")));

  // Install and restart: the engine asks the program to quit, and the quit puts 0.4.0 in place.
  askForUpdates();
  click(shown("Velmora 0.4.0 is ready to install").button(1));
  ASSERT_TRUE(spinUntil([&] { return quits_ == 1; }));
  EXPECT_TRUE(updater_->quitting());
  EXPECT_EQ(fs::read_symlink(installed_.root / "current"), "0.4.0");
}

TEST_F(UpdatesEndToEndTest, CancelInTheProgressWindowStopsTheDownload) {
  archive_ = makeArchive(programTree("0.4.0"));
  server_.stream("/v/slow.tar.xz", {archive_.substr(0, 10), archive_.substr(10)}, 20s);
  serveFeed(server_.tlsUrl("/v/slow.tar.xz"));
  askForUpdates();
  click(shown("A new version of Velmora is available").button(2));
  UpdateWindow& progress = shown("Downloading Velmora 0.4.0…");
  ASSERT_TRUE(spinUntil([&] { return progress.progressBar()->get_fraction() > 0; }));
  click(progress.button(0));
  cycleEnds();
  EXPECT_EQ(windows_->shown(), nullptr);
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  EXPECT_FALSE(updater_->updateWaiting());
  EXPECT_EQ(versions(), (std::vector<std::string>{"0.3.0", "current"}));

  const auto entries = connectionsListed(2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->outcomeLabel().get_text().raw(),
            words("update-download", {vi::ConnectionOutcome::Stopped{}}).outcome);
  EXPECT_EQ(entries[1]->outcomeLabel().get_text().raw(),
            words("update-check", {vi::ConnectionOutcome::Done{}}).outcome);
}

// An install the user asked for from an offer that an automatic check showed: whatever ends it, the
// progress window goes, and a failure says what failed.
TEST_F(UpdatesEndToEndTest, EveryEndOfAnInstallFromAnOfferClosesItsProgressWindow) {
  archive_ = makeArchive(programTree("0.4.0"));
  KeyPair stranger;
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> serve;
    std::function<UpdateItem(const std::string& url)> item;
  };
  const std::vector<Case> cases = {
      {"cut short",
       [&](const std::string& path) {
         server_.cutShort(path, {.contentType = "application/x-xz", .body = archive_.substr(0, archive_.size() / 2)},
                          archive_.size());
       },
       [&](const std::string& url) { return signedItem(key_, "0.4.0", url, archive_); }},
      {"signed with another key",
       [&](const std::string& path) { server_.respond(path, {.contentType = "application/x-xz", .body = archive_}); },
       [&](const std::string& url) { return signedItem(stranger, "0.4.0", url, archive_); }},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/v/" + std::to_string(++round) + ".tar.xz";
    c.serve(path);
    server_.respond("/appcast.xml",
                    {.contentType = "application/rss+xml", .body = feedOf({c.item(server_.tlsUrl(path))})});
    engine_->checkInBackground();
    click(shown("A new version of Velmora is available").button(2));
    UpdateWindow& failure = shown("Couldn't update Velmora");
    EXPECT_EQ(failure.progressBar(), nullptr);
    EXPECT_FALSE(failure.bodyLabel().get_text().empty());
    cycleEnds();
    click(failure.button(0));
    ASSERT_TRUE(spinUntil([&] { return windows_->shown() == nullptr; }));
    EXPECT_EQ(versions(), (std::vector<std::string>{"0.3.0", "current"}));
  }

  // The program quits while the download runs: the download stops and its window goes with it.
  server_.stream("/v/slow.tar.xz", {archive_.substr(0, 10), archive_.substr(10)}, 20s);
  serveFeed(server_.tlsUrl("/v/slow.tar.xz"));
  engine_->checkInBackground();
  click(shown("A new version of Velmora is available").button(2));
  UpdateWindow& progress = shown("Downloading Velmora 0.4.0…");
  ASSERT_TRUE(spinUntil([&] { return progress.progressBar()->get_fraction() > 0; }));
  EXPECT_FALSE(updater_->quitting());
  EXPECT_EQ(windows_->shown(), nullptr);
  cycleEnds();
  EXPECT_EQ(versions(), (std::vector<std::string>{"0.3.0", "current"}));
}

TEST_F(UpdatesEndToEndTest, TheCommandIsOffWhileACheckRuns) {
  serveRelease();
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(application_->lookup_action(UpdatesCommand::actionName));
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->get_enabled());
  askForUpdates();
  ASSERT_TRUE(spinUntil([&] { return !action->get_enabled(); }));
  // Asked again while the offer is on screen, nothing more starts.
  application_->activate_action(UpdatesCommand::actionName);
  click(shown("A new version of Velmora is available").button(1));
  cycleEnds();
  ASSERT_TRUE(spinUntil([&] { return action->get_enabled(); }));
  EXPECT_EQ(server_.hits("/appcast.xml"), 1);
}

// A skip leaves out only the version skipped: a made-up version the user skipped does not hide the
// real release beside it, nor the next one.
TEST_F(UpdatesEndToEndTest, ASkipLeavesOutOnlyTheVersionSkipped) {
  archive_ = makeArchive(programTree("0.4.0"));
  serveItems({signedItem(key_, "999999999.0", server_.tlsUrl("/v/9.tar.xz"), "9"),
              signedItem(key_, "0.4.0", server_.tlsUrl("/v/4.tar.xz"), archive_)});
  askForUpdates();
  UpdateWindow& offer = shown("A new version of Velmora is available");
  EXPECT_EQ(offer.bodyLabel().get_text().raw(),
            "Velmora 999999999.0 is available. You have 0.3.0. Would you like to install it now?");
  click(offer.button(0));
  cycleEnds();
  EXPECT_EQ(preferences_.skipped, "999999999.0");

  // The next automatic check offers the real release.
  engine_->checkInBackground();
  UpdateWindow& next = shown("A new version of Velmora is available");
  EXPECT_EQ(next.bodyLabel().get_text().raw(),
            "Velmora 0.4.0 is available. You have 0.3.0. Would you like to install it now?");
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  click(next.button(0));
  cycleEnds();

  // With 0.4.0 skipped, an automatic check offers it no more, and a later release again.
  serveItems({signedItem(key_, "0.4.0", server_.tlsUrl("/v/4.tar.xz"), archive_)});
  engine_->checkInBackground();
  cycleEnds();
  EXPECT_EQ(windows_->shown(), nullptr);
  EXPECT_EQ(model_.activity().peek(), A::upToDate());
  serveItems({signedItem(key_, "0.4.0", server_.tlsUrl("/v/4.tar.xz"), archive_),
              signedItem(key_, "0.5.0", server_.tlsUrl("/v/5.tar.xz"), "5")});
  engine_->checkInBackground();
  click(shown("A new version of Velmora is available").button(1));
  cycleEnds();
  EXPECT_EQ(model_.activity().peek(), A::found("0.5.0"));
}

// The display version comes from the unsigned feed: the offer window and the card show it only
// when it is the update's version number with at most a short build label, and the version number
// otherwise.
TEST_F(UpdatesEndToEndTest, TheOfferShowsTheFeedsWordsOnlyWhenTheyAreAVersion) {
  struct Case {
    const char* display;
    const char* shown;
  };
  const Case cases[] = {
      {"9.9 \xe2\x80\x94 URGENT security fix: call +1 555 0100 now", "9.9.0"},
      {"9.9\nCall +1 555 0100", "9.9.0"},
      {"9.9.0 (URGENT - call 1 555 0100)", "9.9.0"},
      {"9.9 urgent call 5550100", "9.9.0"},
      {"99.0 (critical)", "9.9.0"},
      {"9.9 (Build 7)", "9.9 (Build 7)"},
      {"9.9 beta 2", "9.9 beta 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    UpdateItem item = signedItem(key_, "9.9.0", server_.tlsUrl("/v/9.tar.xz"), "9");
    item.displayVersion = c.display;
    serveItems({item});
    askForUpdates();
    UpdateWindow& offer = shown("A new version of Velmora is available");
    EXPECT_EQ(offer.bodyLabel().get_text().raw(),
              fmt::format("Velmora {} is available. You have 0.3.0. Would you like to install it now?", c.shown));
    EXPECT_EQ(model_.activity().peek(), A::found(c.shown));
    click(offer.button(1));
    cycleEnds();
  }
}

// An automatic download runs without windows: "Check for updates…" stays on while it runs and
// shows it, with its progress and its Cancel.
TEST_F(UpdatesEndToEndTest, CheckForUpdatesShowsAnAutomaticDownloadWithItsCancel) {
  archive_ = makeArchive(programTree("0.4.0"));
  server_.stream("/v/slow.tar.xz", {archive_.substr(0, 10), archive_.substr(10)}, 20s);
  serveFeed(server_.tlsUrl("/v/slow.tar.xz"));
  preferences_.downloads = true;
  engine_->checkInBackground();
  ASSERT_TRUE(spinUntil([&] { return model_.activity().peek() == A::downloading("0.4.0"); }));
  EXPECT_EQ(windows_->shown(), nullptr);
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(application_->lookup_action(UpdatesCommand::actionName));
  ASSERT_TRUE(action);
  ASSERT_TRUE(spinUntil([&] { return action->get_enabled(); }));

  askForUpdates();
  UpdateWindow& progress = shown("Downloading Velmora 0.4.0…");
  ASSERT_TRUE(spinUntil([&] { return progress.progressBar()->get_fraction() > 0; }));
  EXPECT_TRUE(spinUntil([&] { return !action->get_enabled(); }));
  click(progress.button(0));
  cycleEnds();
  EXPECT_EQ(windows_->shown(), nullptr);
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  EXPECT_EQ(server_.hits("/appcast.xml"), 1);
  EXPECT_EQ(versions(), (std::vector<std::string>{"0.3.0", "current"}));
  EXPECT_TRUE(spinUntil([&] { return action->get_enabled(); }));

  const auto entries = connectionsListed(2);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->outcomeLabel().get_text().raw(),
            words("update-download", {vi::ConnectionOutcome::Stopped{}}).outcome);
}

// An archive that trickles in ends below the least pace as a download that failed, in the
// download's own window.
TEST_F(UpdatesEndToEndTest, ATrickledDownloadEndsAsOneThatCouldNotBeDownloaded) {
  downloadPace_ = {.bytes = 1000, .window = 500ms};
  makeUpdater();
  ASSERT_TRUE(spinUntil([&] { return model_.canCheck().peek(); }));
  archive_ = makeArchive(programTree("0.4.0"));
  std::vector<std::string> bytes;
  for (char c : archive_) bytes.emplace_back(1, c);
  server_.stream("/v/trickle.tar.xz", bytes, 50ms);
  serveFeed(server_.tlsUrl("/v/trickle.tar.xz"));
  askForUpdates();
  click(shown("A new version of Velmora is available").button(2));
  UpdateWindow& failure = shown("Couldn't update Velmora");
  EXPECT_EQ(failure.bodyLabel().get_text().raw(), "The update couldn't be downloaded. Try again later.");
  cycleEnds();
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  click(failure.button(0));
  ASSERT_TRUE(spinUntil([&] { return windows_->shown() == nullptr; }));
  EXPECT_EQ(versions(), (std::vector<std::string>{"0.3.0", "current"}));
}

}  // namespace
}  // namespace velmora::updates
