#include "shell/app/QuitPath.hpp"

#include <glibmm/main.h>

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/run/Run.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/updates/UpdatesRun.hpp"

namespace velmora::app {

QuitPath::QuitPath(Gtk::Application& application, run::Run& run, const BrowserWindows& windows, const AppLaunch& launch)
    : application_(application),
      run_(run),
      requests_(QuitRequests::Host{
          .runningDownloads = [&run] { return run.downloads->runningCount(); },
          .ask = [this](const velmora_interface::QuitQuestion& words,
                        std::function<void(QuitAnswer)> done) { askBeforeQuitting(words, std::move(done)); },
          .raiseQuestion =
              [this] {
                if (question_) question_->present();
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

void QuitPath::askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done) {
  question_ = std::make_unique<requests::AlertSheet>(
      requests::AlertSheet::Texts{words.title, words.detail, {"Stop and quit", "Keep downloading"}});
  auto answered = [this, done = std::move(done)](std::optional<std::size_t> button) {
    // The alert is inside its own button's handler: it goes at the next turn.
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (!alive.expired() && question_ && !question_->isShown()) question_.reset();
    });
    // Only the first button stops; the second, Escape and a close keep downloading.
    done(button == std::size_t{0} ? QuitAnswer::stopAndQuit : QuitAnswer::keepDownloading);
  };
  if (auto* front = run_.preferredWindow()) {
    question_->show(front->window(), std::move(answered));
  } else {
    question_->showAlone(std::move(answered));
  }
}

base::Task<void> QuitPath::quitting() {
  run_.stopSampler();
  // Pinned tabs the store refused earlier are written whole now, queued before the session's write.
  run_.pinnedTabs->saveBeforeQuitting();
  co_await run_.sessions->saveBeforeQuitting();
  run_.updates->quitting();
  const std::size_t left = run_.storage->close(storageCloseLimit);
  if (left > 0) log::storage.error("quit: {} storage calls were dropped", left);
  log::app.notice("quit: the session is written and the store is closed");
  application_.quit();
}

}  // namespace velmora::app
