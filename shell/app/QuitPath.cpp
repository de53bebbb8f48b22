#include "shell/app/QuitPath.hpp"

#include <fmt/ranges.h>
#include <glibmm/main.h>

#include <algorithm>

#include "shell/base/Completion.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/pages/PageSaving.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/run/Run.hpp"
#include "shell/run/SavingNotices.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/storage/PlainFailure.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StoreDamage.hpp"
#include "shell/storage/WriteTrouble.hpp"
#include "shell/updates/UpdatesRun.hpp"

namespace velmora::app {

QuitPath::QuitPath(Gtk::Application& application, run::Run& run, BrowserWindows& windows, AppLaunch& launch)
    : application_(application),
      run_(run),
      windows_(windows),
      launch_(launch),
      requests_(QuitRequests::Host{
          .runningDownloads = [&run] { return run.downloads->runningCount(); },
          .ask = [this](const velmora_interface::QuitQuestion& words,
                        std::function<void(QuitAnswer)> done) { askBeforeQuitting(words, std::move(done)); },
          .raiseQuestion =
              [this] {
                if (question_) question_->present();
              },
          .withdrawQuestion =
              [this] {
                if (question_) question_->withdraw();
              },
          .stopDownloads = [&run] { run.downloads->stopAllRunning(); },
          .quit = [this] { base::spawn(quitting(), lifetime_); },
      }),
      // With no window left, the run went on only for its downloads: it ends once none runs.
      downloadsEnding_([this, &windows, &launch] {
        const bool running = std::ranges::any_of(
            run_.downloads->items().get(),
            [](const downloads::DownloadItem& item) { return item.state == downloads::DownloadState::running; });
        if (!running && windows.empty() && !windows.hasClosing() && launch.hasLaunched())
          Glib::signal_idle().connect_once([this, &windows] {
            if (windows.empty() && run_.downloads->runningCount() == 0) request();
          });
      }) {}

QuitPath::~QuitPath() = default;

void QuitPath::noWindowLeft() {
  // There is no menu bar or dock from which a program without windows could be reached, so the
  // last window's close ends the run unless a download still needs it.
  if (run_.downloads->runningCount() == 0) request();
}

window::BrowserWindowController::Closing QuitPath::lastWindowClosing() {
  if (run_.downloads->runningCount() > 0) return window::BrowserWindowController::Closing::goes;
  request();
  return window::BrowserWindowController::Closing::hides;
}

void QuitPath::request() {
  if (askingAboutUnsaved_) {
    if (question_) question_->present();
    return;
  }
  requests_.request();
}

void QuitPath::endWithoutQuestions(std::string_view cause) {
  if (std::exchange(questions_, QuitQuestions::none) == QuitQuestions::none) {
    log::app.notice("quit: {} while Velmora ends: the quit under way goes on", cause);
    return;
  }
  log::app.notice("quit: {}: Velmora saves what it can and ends without asking", cause);
  // The question about refused changes belongs to the quit under way, which goes on past it.
  if (askingAboutUnsaved_) {
    if (question_) question_->withdraw();
    return;
  }
  requests_.request(QuitQuestions::none);
}

void QuitPath::ask(requests::AlertSheet::Texts texts, std::function<void(std::optional<std::size_t>)> done) {
  question_ = std::make_unique<requests::AlertSheet>(std::move(texts));
  auto answered = [this, done = std::move(done)](std::optional<std::size_t> button) {
    // The alert is inside its own button's handler: it goes at the next turn.
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (!alive.expired() && question_ && !question_->isShown()) question_.reset();
    });
    done(button);
  };
  // The last window hides while its close quits: the question then stands on its own.
  auto* front = run_.preferredWindow();
  if (front != nullptr && front->window().get_visible()) {
    question_->show(front->window(), std::move(answered));
  } else {
    question_->showAlone(std::move(answered));
  }
}

void QuitPath::askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done) {
  // Only the first button stops; the second, Escape and a close keep downloading.
  ask({words.title, words.detail, {"Stop and quit", "Keep downloading"}},
      [this, done = std::move(done)](std::optional<std::size_t> button) {
        const QuitAnswer answer = button == std::size_t{0} ? QuitAnswer::stopAndQuit : QuitAnswer::keepDownloading;
        // A question taken back because the quit goes on without it cancels nothing.
        if (answer == QuitAnswer::keepDownloading && !requests_.isQuitting()) run_.updates->quitCancelled();
        done(answer);
      });
}

std::vector<std::string> QuitPath::refusedForGood() const {
  // A damaged database, or a repaired one that could not be opened, refuses these writes for the
  // rest of the run: keeping Velmora open saves none of them, and the damage notice said what isn't
  // kept.
  const std::optional<StorageFailure>& failure = run_.writeTrouble->lastFailure();
  if (!failure || !(StoreDamage::isDamage(*failure) || StoreDamage::isOverForTheRun(*failure))) return {};
  std::vector<std::string> refused;
  if (run_.pinnedTabs->owesSave()) refused.emplace_back("the pinned tabs");
  if (run_.sessions->owesWrite()) refused.emplace_back("the session");
  return refused;
}

std::vector<std::string> QuitPath::unsavedChanges() const {
  std::vector<std::string> unsaved;
  if (refusedForGood().empty()) {
    if (run_.pinnedTabs->owesSave()) unsaved.emplace_back("the pinned tabs");
    if (run_.sessions->owesWrite()) unsaved.emplace_back("the session");
  }
  if (run_.settings.owesWrite()) unsaved.emplace_back("the settings");
  return unsaved;
}

base::Task<bool> QuitPath::quitWithoutSaving(const std::vector<std::string>& unsaved) {
  std::string reasons;
  if (run_.pinnedTabs->owesSave() || run_.sessions->owesWrite()) {
    const std::optional<StorageFailure> failure = run_.writeTrouble->lastFailure();
    reasons = failure ? plainFailure(*failure) : "Velmora's database couldn't make the change.";
  }
  if (run_.settings.owesWrite())
    reasons += std::string(reasons.empty() ? "" : " ") + "Velmora's settings file couldn't be written.";
  log::app.error("quit: {} still aren't saved after one more try: asking whether to quit anyway",
                 fmt::join(unsaved, ", "));
  askingAboutUnsaved_ = true;
  auto answer = std::make_shared<std::optional<std::size_t>>();
  base::Completion answered;
  ask({"Velmora can't save your changes",
       run::unsavedAtQuitDetail(reasons),
       {"Quit anyway", "Keep Velmora open"},
       nullptr,
       requests::AlertSheet::Texts::Default::destructive,
       // A Return or Space pressed by habit keeps the changes the question is about.
       1},
      [answer, answered](std::optional<std::size_t> button) mutable {
        *answer = button;
        answered.finish();
      });
  co_await answered;
  askingAboutUnsaved_ = false;
  // Only the first button quits; the second, Escape and a close keep the program open. The system's
  // end of the run takes the question away and quits.
  co_return *answer == std::size_t{0} || questions_ == QuitQuestions::none;
}

namespace {

base::Task<void> finishQuitWaitWhenDone(base::Completion event, base::Completion either) {
  co_await event;
  either.finish();
}

base::Task<void> finishQuitWaitAfter(std::chrono::milliseconds limit, base::Completion either) {
  co_await base::sleepFor(limit);
  either.finish();
}

}  // namespace

base::Task<void> QuitPath::quitting() {
  // A print dialog holds the program in a loop of its own until it ends: quitting from inside it
  // would close the store under windows that go on working. It ends first.
  co_await pages::endPrintDialogs();
  // Pinned tabs the store refused earlier are written whole now, queued before the session's write.
  run_.pinnedTabs->saveBeforeQuitting();
  co_await run_.sessions->saveBeforeQuitting();
  // Settings the file refused earlier get their one more try too.
  run_.settings.saveBeforeQuitting();
  // The pinned tabs' write went to the store before the session's, so it has answered unless the
  // session's write ran late or there was none; then it gets the same limit of its own.
  base::Completion pinsAnswered = run_.pinnedTabs->quitWrite();
  const bool late = run_.sessions->quitWriteLate();
  if (!pinsAnswered.finished() && !late) {
    base::Completion either;
    base::spawn(finishQuitWaitWhenDone(pinsAnswered, either), lifetime_);
    base::spawn(finishQuitWaitAfter(sessions::Sessions::quitLimit, either), lifetime_);
    co_await either;
  }
  const std::vector<std::string> unsaved = unsavedChanges();
  if (!unsaved.empty()) {
    bool quitAnyway = questions_ == QuitQuestions::none;
    if (!quitAnyway) {
      auto asking = quitWithoutSaving(unsaved);
      quitAnyway = co_await std::move(asking);
    }
    if (!quitAnyway) {
      log::app.notice("quit: cancelled to keep Velmora open with changes that aren't saved");
      run_.pinnedTabs->quitCancelled();
      run_.sessions->quitCancelled();
      requests_.cancelled();
      run_.updates->quitCancelled();
      // The quit came from the last window's close: the window that hid comes back as it was. One
      // that went while downloads kept the run going cannot: a program without windows cannot be
      // reached, so it opens one, as a new start would.
      if (windows_.showHidden() == 0 && windows_.empty())
        launch_.openWindow(WindowRequest::startPage(), RestoredThen::nothing());
      co_return;
    }
    log::app.error("quit: quitting anyway: {} weren't saved", fmt::join(unsaved, ", "));
  }
  // One the user opened while the writes ran ends too, before the store closes.
  co_await pages::endPrintDialogs();
  run_.stopSampler();
  run_.updates->quitting();
  const bool storeWasOpen = run_.storage->isOpen();
  const std::size_t left = run_.storage->close(storageCloseLimit);
  if (left > 0) log::storage.error("quit: {} storage calls were dropped", left);
  if (!storeWasOpen)
    log::app.notice("quit: no session was written, as the saved data never opened; the store is closed");
  else if (!unsaved.empty())
    log::app.notice("quit: the store is closed without the changes it refused");
  else if (const auto refused = refusedForGood(); !refused.empty())
    log::app.error("quit: the damaged database refused {}; the store is closed without them", fmt::join(refused, ", "));
  else if (late || !pinsAnswered.finished())
    log::app.notice("quit: the writes before quitting didn't finish in time; the store is closed");
  else if (run_.sessions->lastSessionUnread())
    log::app.notice(
        "quit: the session of last time couldn't be read and stays as it was, so no session was written; the store "
        "is closed");
  else
    log::app.notice("quit: the session is written and the store is closed");
  application_.quit();
}

}  // namespace velmora::app
