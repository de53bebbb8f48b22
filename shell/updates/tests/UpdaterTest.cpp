/*
 * Runs the updater against a fake engine, a hand-driven clock and a fake connection store, with no
 * network. The tests call the updater's engine callbacks directly, in the order an update cycle
 * would, then compare three results: the activity the model shows, the connections recorded in the
 * store and the lines logged. Model changes made by these callbacks are visible at once, while
 * connection records arrive through the main loop, so tests spin before they read the store.
 * Whether an update waits is state that outlives a single cycle, so tests that loop over cases set
 * it anew for each one.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/updates/Updater.hpp"
#include "shell/updates/tests/FakeFramework.hpp"
#include "tests/support/MainLoop.hpp"

namespace velmora::updates {
namespace {

namespace vi = velmora_interface;
using A = UpdatesActivity;
using connections::testing::FakeConnectionStorage;
using testing::FakeFramework;
using testsupport::spinFor;
using testsupport::spinUntil;

// Milliseconds since 1970. The clock starts here and moves only when a test advances it, so times
// can be compared exactly.
constexpr std::int64_t now = 1'700'000'000'000;

// A length of 0 means the feed gave no length; a download of such an item is recorded without a
// received size.
UpdateItem item(std::string build, std::string display, std::uint64_t length = 1000) {
  return UpdateItem{.buildVersion = std::move(build),
                    .displayVersion = std::move(display),
                    .archiveUrl = "https://dl.velmora.app/velmora.tar.xz",
                    .length = length};
}

UpdateError engineError(UpdateErrorCode code) { return UpdateError::engine(code, "test"); }

// Owns everything the updater works with. The updater clears the model's actions when it goes, so
// the model has to outlive it; the order of the members below sees to that.
class UpdaterTest : public ::testing::Test {
 protected:
  // The status is set before the updater is built, so a derived fixture picks another place
  // through this argument rather than by changing `place_` later.
  explicit UpdaterTest(InstallPlace::Status status = InstallPlace::Status::installed) {
    place_.status = status;
    updater_ = std::make_unique<Updater>(
        log_, model_, place_,
        [this](UpdateFrameworkDelegate&) {
          // Ownership goes to the updater with the return; `framework_` keeps only a borrowed
          // pointer, which must not be used once the updater is gone.
          auto made = std::make_unique<FakeFramework>();
          framework_ = made.get();
          return made;
        },
        clock_);
  }

  // Only the lines of the "updates" category, so a "settings" line doesn't disturb a comparison.
  std::vector<std::string> updateLines() const { return lines_.messages("updates"); }

  // Declared first, so it is built before the other members and destroyed after them.
  log::LogRecorder lines_;
  base::ManualClock clock_{now};
  FakeConnectionStorage storage_;
  connections::TrafficLog log_{storage_, core::connectionInventory(), {}, connections::LogContents::real, clock_};
  UpdatesModel model_{"0.3", clock_, history::HistoryCalendar::current()};
  InstallPlace place_;
  // Borrowed from the updater; null until the factory has run.
  FakeFramework* framework_ = nullptr;
  // Declared last, so it is destroyed first, while the log, model, place and clock it was given
  // still exist.
  std::unique_ptr<Updater> updater_;
};

TEST_F(UpdaterTest, StartSetsTheEngineUpAndMirrorsItsSettings) {
  // The updater registers itself as the model's actions when it is built, before any start.
  EXPECT_EQ(model_.actions(), updater_.get());
  updater_->start();
  ASSERT_NE(framework_, nullptr);
  EXPECT_EQ(framework_->headers, (std::vector<std::pair<std::string, std::string>>{{"Accept-Language", "*"}}));
  EXPECT_EQ(framework_->starts, 1);
  EXPECT_EQ(model_.activity().peek(), A::idle());
  EXPECT_FALSE(model_.canCheck().peek());
  // The engine's value reaches the model through the main loop, hence the spin. The settings below
  // change within the call and are checked straight away.
  framework_->canCheckValue.set(true);
  ASSERT_TRUE(spinUntil([&] { return model_.canCheck().peek(); }));

  // Goes through the model's actions, as a settings window would, so one call has to reach the
  // engine, the model and the log.
  model_.actions()->setChecksAutomatically(false);
  EXPECT_FALSE(framework_->checks);
  EXPECT_FALSE(model_.checksAutomatically().peek());
  model_.actions()->setDownloadsAutomatically(false);
  EXPECT_FALSE(model_.downloadsAutomatically().peek());
  model_.actions()->checkForUpdates();
  EXPECT_EQ(framework_->checksAsked, 1);
  EXPECT_EQ(lines_.messages("settings"), (std::vector<std::string>{"settings: check for updates automatically off",
                                                                   "settings: install updates automatically off"}));
  // Destroying the updater must take its pointer out of the model, or the model would keep a
  // dangling one.
  updater_.reset();
  EXPECT_EQ(model_.actions(), nullptr);
}

// A failed start is one error line and nothing else; a build made without an update key has not
// failed: it says so once, at the info level.
TEST_F(UpdaterTest, AFailedStartIsOneLineAndNothingElse) {
  updater_->start();
  // The fixture's own updater goes first, so that just one at a time is registered with the shared
  // model.
  updater_ = nullptr;
  const struct {
    UpdateErrorCode code;
    log::LogRecorder::Line line;
  } cases[] = {
      {UpdateErrorCode::installFailed,
       {"updates", G_LOG_LEVEL_WARNING, "updates: the update engine didn't start: error 4001"}},
      {UpdateErrorCode::noKey,
       {"updates", G_LOG_LEVEL_INFO, "updates: this build has no update key, so it doesn't update itself"}},
  };
  for (const auto& c : cases) {
    // Drops what the updater of the previous case logged, so the comparison below sees one start
    // alone.
    lines_.clear();
    // Lives for one pass of the loop, so the factory's reference to `c` stays valid as long as the
    // updater does.
    auto again = std::make_unique<Updater>(
        log_, model_, place_,
        [&c](UpdateFrameworkDelegate&) {
          auto made = std::make_unique<FakeFramework>();
          made->startFailure = UpdateError::engine(c.code, "no start");
          return made;
        },
        clock_);
    again->start();
    // Compares the recorder's whole content, category and level included, so an extra line in
    // another category fails the test too.
    EXPECT_EQ(lines_.lines(), std::vector<log::LogRecorder::Line>{c.line});
  }
}

// A check, a found version, its download and the ready update, with the connections they make.
TEST_F(UpdaterTest, ACycleFromCheckToReady) {
  updater_->start();
  updater_->mayCheck();
  EXPECT_EQ(model_.activity().peek(), A::checking());
  // Separates the start of the check from the arrival of the feed: the last check is now + 1000,
  // the time the feed loaded, not the time the check began.
  clock_.advance(std::chrono::seconds(1));
  updater_->feedLoaded();
  EXPECT_EQ(model_.lastCheck().peek(), dateFromMilliseconds(now + 1000));
  updater_->foundUpdate(item("0.4.0", "0.4"));
  EXPECT_EQ(model_.activity().peek(), A::found("0.4"));
  updater_->userChoice(UpdateChoice::install, item("0.4.0", "0.4"), UpdateStage::notDownloaded);
  // The host is written in mixed case on purpose; the record below has it as dl.velmora.app.
  updater_->willDownload(item("0.4.0", "0.4"), "https://Dl.Velmora.App/velmora.tar.xz");
  EXPECT_EQ(model_.activity().peek(), A::downloading("0.4"));
  // Length 5000 instead of the default 1000 shows that the received size is taken from the item
  // passed here, not from the one passed to `willDownload`.
  updater_->downloaded(item("0.4.0", "0.4", 5000));
  // A finished download already counts as waiting, but the model goes back to "found"; "ready"
  // comes only with `willInstallOnQuit`.
  EXPECT_TRUE(updater_->updateWaiting());
  EXPECT_EQ(model_.activity().peek(), A::found("0.4"));
  EXPECT_FALSE(updater_->willInstallOnQuit(item("0.4.0", "0.4")));
  EXPECT_EQ(model_.activity().peek(), A::ready("0.4"));
  // An end without an error turns "checking" into "up to date" but must leave "ready" alone.
  updater_->cycleFinished(nullptr);
  EXPECT_EQ(model_.activity().peek(), A::ready("0.4"));

  // Two connections are expected, the check and the download; the check ended first, so it is at
  // index 0.
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 2; }));
  EXPECT_EQ(storage_.started,
            (std::vector<std::string>{"update-check updates.velmora.app", "update-download dl.velmora.app"}));
  EXPECT_EQ(storage_.ended[0].outcome, vi::ConnectionOutcome{vi::ConnectionOutcome::Done{}});
  EXPECT_EQ(storage_.ended[1].received, 5000);

  // A check while the update waits is neither shown nor recorded.
  updater_->mayCheck();
  EXPECT_EQ(model_.activity().peek(), A::ready("0.4"));
  // Something that must not happen can't be waited for, so the loop runs for a short while to let
  // a wrong record show up.
  spinFor(std::chrono::milliseconds(20));
  EXPECT_EQ(storage_.started.size(), 2u);
  // An update is waiting, so quitting asks the engine for exactly one install.
  updater_->quitting();
  EXPECT_EQ(framework_->installs, 1);
}

TEST_F(UpdaterTest, ShownVersionsAndUnknownLengths) {
  updater_->start();
  // The running version is shown as 0.3 as well, so the build is added to tell the two apart; 0.4
  // needs no such help.
  EXPECT_EQ(updater_->shownVersion(item("0.3.1", "0.3")), "0.3 (0.3.1)");
  EXPECT_EQ(updater_->shownVersion(item("0.4.0", "0.4")), "0.4");
  updater_->willDownload(item("0.3.1", "0.3", 0), "https://dl.velmora.app/a");
  EXPECT_EQ(model_.activity().peek(), A::downloading("0.3 (0.3.1)"));
  updater_->downloaded(item("0.3.1", "0.3", 0));
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 1; }));
  EXPECT_EQ(storage_.ended[0].received, std::nullopt);
}

// The display version comes from the unsigned feed: it is shown as it stands only when it is the
// update's version number with at most a short build label; anything else gives way to the build
// version, which the feed's form already checked.
TEST(ShownVersionTest, OnlyTheVersionWithAShortBuildLabelIsShownAsItStands) {
  const std::pair<const char*, const char*> cases[] = {
      // The version's number, whole or its first parts, with or without a label.
      {"9.9", "9.9"},
      {"9", "9"},
      {"9.9.0", "9.9.0"},
      {"9.9.0.0", "9.9.0.0"},
      {"9.9 (345)", "9.9 (345)"},
      {"9.9 beta 2", "9.9 beta 2"},
      {"9.9 (Build 7)", "9.9 (Build 7)"},
      {"9.9-rc1", "9.9-rc1"},
      {"9.9+build.5", "9.9+build.5"},
      {"9.9 (preview 12)", "9.9 (preview 12)"},
      // A message in allowed characters.
      {"9.9.0 (URGENT - call 1 555 0100)", "9.9.0"},
      {"9.9 URGENT call 5550100", "9.9.0"},
      {"9.9 (call 5550100)", "9.9.0"},
      {"9.9 callus5550100", "9.9.0"},  // one word, but no short label
      {"9.9 (a) (b)", "9.9.0"},
      {"9.9 -", "9.9.0"},
      {"9.9 ()", "9.9.0"},
      {"9.9  beta", "9.9.0"},
      {"9.9 beta ", "9.9.0"},
      {"9.9(345)", "9.9.0"},
      // Another number than the update's.
      {"10.0 (Build 2) beta-1+x", "9.9.0"},
      {"99.0", "9.9.0"},
      {"9.90", "9.9.0"},
      {"9.9.1", "9.9.0"},
      {"09.9", "9.9.0"},
      {"12345678901234567890123456789012", "9.9.0"},
      {"beta 9.9", "9.9.0"},
      {"", "9.9.0"},
      // What no version holds.
      {"9.9\nURGENT security fix: call +1 555 0100 now", "9.9.0"},
      {"9.9 \xe2\x80\x94 URGENT", "9.9.0"},  // a dash that is no "-"
      {"9.9\xe2\x80\xae"
       "1.0",
       "9.9.0"},  // a direction override
      {"9.9\t", "9.9.0"},
      {"9.9 <b>beta</b>", "9.9.0"},
      {"0.3", "9.9.0"},  // not the update's number, though the running version's
  };
  for (const auto& [display, shown] : cases) EXPECT_EQ(shownVersionOf(item("9.9.0", display), "0.3"), shown) << display;
  // The running version's display names its build when it is the update's too.
  EXPECT_EQ(shownVersionOf(item("0.3.1", "0.3"), "0.3"), "0.3 (0.3.1)");
}

TEST_F(UpdaterTest, FailedAndCancelledDownloadsOfferTheVersionAgain) {
  updater_->start();
  updater_->willDownload(item("0.4.0", "0.4"), "https://dl.velmora.app/a");
  GError* refused = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "refused");
  // The refused connection travels as the cause inside the download error. The recorded failure,
  // `offline`, follows from that cause, as the outer code says only that the download failed.
  updater_->downloadFailed(item("0.4.0", "0.4"), UpdateError::engine(UpdateErrorCode::downloadFailed, "x",
                                                                     UpdateError::fromGError(*refused)));
  g_error_free(refused);
  EXPECT_EQ(model_.activity().peek(), A::found("0.4"));
  // A second download opens a connection of its own, so the cancelled one is recorded apart from
  // the failed one, as stopped rather than failed.
  updater_->willDownload(item("0.4.0", "0.4"), "https://dl.velmora.app/a");
  updater_->downloadCancelled(item("0.4.0", "0.4"));
  EXPECT_EQ(model_.activity().peek(), A::found("0.4"));
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 2; }));
  EXPECT_EQ(storage_.ended[0].outcome,
            vi::ConnectionOutcome{vi::ConnectionOutcome::Failed{vi::ConnectionFailure::offline}});
  EXPECT_EQ(storage_.ended[1].outcome, vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}});
}

TEST_F(UpdaterTest, UserChoices) {
  struct Case {
    UpdateChoice choice;
    UpdateStage stage;
    bool waitingBefore;
    A activity;
    bool waiting;
  };
  // "Later" keeps the update waiting once it is downloaded, and shows it as ready only at the
  // installing stage. "Skip" ends the wait, and "install" leaves both the wait and the activity as
  // they were.
  const Case cases[] = {
      {UpdateChoice::later, UpdateStage::installing, false, A::ready("0.4"), true},
      {UpdateChoice::later, UpdateStage::downloaded, false, A::found("0.4"), true},
      {UpdateChoice::later, UpdateStage::notDownloaded, false, A::found("0.4"), false},
      {UpdateChoice::skip, UpdateStage::installing, true, A::found("0.4"), false},
      {UpdateChoice::install, UpdateStage::notDownloaded, true, A::found("0.4"), true},
  };
  updater_->start();
  for (const Case& c : cases) {
    model_.setActivity(A::found("0.4"));
    // The updater is shared by all rows, so the wait left by the row before has to be set or
    // cleared here. A cycle end without an error keeps a wait; it is the skip that clears it.
    if (c.waitingBefore) {
      updater_->downloaded(item("0.4.0", "0.4"));
    } else {
      updater_->cycleFinished(nullptr);
      updater_->userChoice(UpdateChoice::skip, item("0.4.0", "0.4"), UpdateStage::notDownloaded);
    }
    updater_->userChoice(c.choice, item("0.4.0", "0.4"), c.stage);
    EXPECT_EQ(model_.activity().peek(), c.activity);
    EXPECT_EQ(updater_->updateWaiting(), c.waiting);
  }
}

TEST_F(UpdaterTest, CycleEnds) {
  GError* offline = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, "offline");
  // The error is still used after the GError is freed, so it must hold its own copy of what it
  // needs.
  const UpdateError network = UpdateError::fromGError(*offline);
  g_error_free(offline);
  struct Case {
    const char* name;
    A before;
    std::optional<UpdateError> error;
    A after;
    bool waiting;  // the update was waiting before; is it still?
    bool logged;
  };
  // An update waits before each row. Only an end without an error and 4008 keep it waiting; the
  // other errors clear it. Ends such as a cancel, no update or an unsuitable place log nothing,
  // while real failures log one line with their code. A failed download goes back to offering its
  // version, as 0.4 does here, but a refused signature or archive shows a failure.
  const Case cases[] = {
      {"no error while checking", A::checking(), std::nullopt, A::upToDate(), true, false},
      {"no error otherwise", A::found("0.4"), std::nullopt, A::found("0.4"), true, false},
      {"4008 keeps everything", A::checking(), engineError(UpdateErrorCode::installLater), A::checking(), true, false},
      {"4007 clears the wait", A::found("0.4"), engineError(UpdateErrorCode::cancelled), A::found("0.4"), false, false},
      {"a stopped check shows what it showed before", A::checking(), engineError(UpdateErrorCode::cancelled), A::idle(),
       false, false},
      {"1001 clears the wait", A::upToDate(), engineError(UpdateErrorCode::noUpdate), A::upToDate(), false, false},
      {"1003", A::checking(), engineError(UpdateErrorCode::readOnlyPlace), A::notInApplications(), false, false},
      {"1005", A::idle(), engineError(UpdateErrorCode::notInstalled), A::notInApplications(), false, false},
      {"a failed check", A::checking(), engineError(UpdateErrorCode::feedUnavailable), A::failed(), false, true},
      {"a failed download", A::downloading("0.4"), network, A::found("0.4"), false, true},
      {"another activity stays", A::ready("0.4"), engineError(UpdateErrorCode::installFailed), A::ready("0.4"), false,
       true},
      {"a refused update is no update", A::found("0.4"), engineError(UpdateErrorCode::badSignature), A::failed(), false,
       true},
      {"an unsafe archive", A::found("0.4"), engineError(UpdateErrorCode::unsafeArchive), A::failed(), false, true},
  };
  updater_->start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before `setActivity`, because a finished download sets the activity to "found"
    // and would overwrite the row's starting state.
    updater_->downloaded(item("0.4.0", "0.4"));  // an update waits
    model_.setActivity(c.before);
    lines_.clear();
    // The updater takes a null pointer as an end without an error, so an empty optional becomes
    // null.
    updater_->cycleFinished(c.error ? &*c.error : nullptr);
    EXPECT_EQ(model_.activity().peek(), c.after);
    EXPECT_EQ(updater_->updateWaiting(), c.waiting);
    const std::vector<std::string> expected =
        c.logged ? std::vector<std::string>{"updates: the cycle ended with error " + std::to_string(c.error->code)}
                 : std::vector<std::string>{};
    EXPECT_EQ(updateLines(), expected);
  }
}

TEST_F(UpdaterTest, ACycleEndEndsOpenConnectionsWithItsFailure) {
  updater_->start();
  // Neither the check nor the download is ended by its own callback, so both are still open when
  // the cycle ends.
  updater_->mayCheck();
  updater_->willDownload(item("0.4.0", "0.4"), "https://dl.velmora.app/a");
  GError* late = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "late");
  const UpdateError error = UpdateError::engine(UpdateErrorCode::downloadFailed, "x", UpdateError::fromGError(*late));
  g_error_free(late);
  // Both records must end as timed out, the cause within the error, and no check may stay open for
  // the next cycle to trip over.
  updater_->cycleFinished(&error);
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 2; }));
  for (const auto& ended : storage_.ended)
    EXPECT_EQ(ended.outcome, vi::ConnectionOutcome{vi::ConnectionOutcome::Failed{vi::ConnectionFailure::timedOut}});
  EXPECT_FALSE(updater_->recorder().hasOpenCheck());
}

// Exists only to hand another status to the base constructor, before the updater is built.
class UpdaterNotInstalledTest : public UpdaterTest {
 protected:
  UpdaterNotInstalledTest() : UpdaterTest(InstallPlace::Status::notInstalled) {}
};

TEST_F(UpdaterNotInstalledTest, SaysSoAtStartAndAtEachCheckWithoutRecordingIt) {
  updater_->start();
  EXPECT_EQ(model_.activity().peek(), A::notInApplications());
  // Puts the activity back, so the next expectation proves that the check itself reports the place
  // and not just the start.
  model_.setActivity(A::idle());
  updater_->mayCheck();
  EXPECT_EQ(model_.activity().peek(), A::notInApplications());
  spinFor(std::chrono::milliseconds(20));
  EXPECT_TRUE(storage_.started.empty());
}

}  // namespace
}  // namespace velmora::updates
