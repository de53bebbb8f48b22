/*
 * Leads the user through an update one window at a time and turns clicks, keys and closings into
 * one answer or one cancel. A method that opens a window goes through show(), which closes the
 * window before it, and stores its own reply or cancel only afterwards, because closing uses up
 * both. The progress methods change a window only while it is the download's. A closed window is
 * kept until the main loop is idle, since its own handler may still be running.
 */
#include "shell/updates/views/UpdateWindows.hpp"

#include <glibmm/main.h>

#include "shell/updates/Updater.hpp"

namespace velmora::updates {

UpdateWindows::UpdateWindows(Gtk::Application& application, std::string runningVersion)
    : application_(application), runningVersion_(std::move(runningVersion)) {}

UpdateWindows::~UpdateWindows() {
  if (window_) window_->closeQuietly();
}

UpdateWindow& UpdateWindows::show(const UpdateWindowWords& words, Kind kind) {
  closeShown();
  window_ = std::make_unique<UpdateWindow>(words, kind == Kind::download || kind == Kind::checking
                                                      ? UpdateWindow::Progress::bar
                                                      : UpdateWindow::Progress::none);
  kind_ = kind;
  // A close then only hides the window, and its memory stays with the unique_ptr.
  window_->set_hide_on_close(true);
  application_.add_window(*window_);
  window_->present();
  return *window_;
}

void UpdateWindows::closeShown() {
  // A question still open gets its answer before its window goes. After a button's answer reply_
  // is already empty, so no "later" follows it.
  if (reply_) answer(UpdateChoice::later);
  // Dropped, not called: when the next step's window takes the place of this one, the work must
  // not be stopped.
  cancel_ = nullptr;
  pulse_.disconnect();
  if (!window_) return;
  window_->closeQuietly();
  application_.remove_window(*window_);
  // The caller is often a handler of this very window; destroying it here would free the button
  // and the callback while they run.
  closed_.push_back(std::move(window_));
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (!alive.expired()) closed_.clear();
  });
}

void UpdateWindows::answer(UpdateChoice choice) {
  // Emptied before the call, so a reply that comes back into this object can't be answered twice.
  auto reply = std::exchange(reply_, nullptr);
  if (reply) reply(choice);
}

void UpdateWindows::stopsWith(UpdateWindow& window, std::function<void()> cancel) {
  cancel_ = std::move(cancel);
  auto stop = [this] {
    // Taken out first because closeShown clears cancel_, and called last so that the callback
    // finds the window already gone.
    auto cancel = std::exchange(cancel_, nullptr);
    closeShown();
    if (cancel) cancel();
  };
  window.onButton = [stop](std::size_t) { stop(); };
  window.onClosed = stop;
}

void UpdateWindows::showChecking(std::function<void()> cancel) {
  UpdateWindow& window = show(checkingWords(), Kind::checking);
  window.showProgress(std::nullopt, "");
  stopsWith(window, std::move(cancel));
  pulse_ = Glib::signal_timeout().connect(
      [this] {
        if (window_ && kind_ == Kind::checking) window_->showProgress(std::nullopt, "");
        return true;
      },
      100);
}

void UpdateWindows::showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
  UpdateWindow& window = show(updateFoundWords(shownVersionOf(item, runningVersion_), runningVersion_), Kind::found);
  // Set after show(): any earlier, closeShown would answer this new question "later" at once.
  reply_ = std::move(reply);
  window.onButton = [this](std::size_t index) {
    switch (static_cast<FoundButton>(index)) {
      case FoundButton::skip:
        answer(UpdateChoice::skip);
        break;
      case FoundButton::later:
        answer(UpdateChoice::later);
        break;
      case FoundButton::install:
        answer(UpdateChoice::install);
        break;
    }
    closeShown();
  };
  window.onClosed = [this] { closeShown(); };
}

void UpdateWindows::showDownloadStarted(const UpdateItem& item, std::function<void()> cancel) {
  UpdateWindow& window = show(downloadingWords(shownVersionOf(item, runningVersion_)), Kind::download);
  // A length of 0 means unknown, and the bar pulses instead of starting at zero.
  window.showProgress(item.length > 0 ? std::optional<double>(0.0) : std::nullopt,
                      downloadProgressLine(0, item.length));
  stopsWith(window, std::move(cancel));
}

void UpdateWindows::showDownloadProgress(std::uint64_t received, std::uint64_t expected) {
  // Progress can arrive after the user closed the window or another took its place; it is then
  // ignored.
  if (!window_ || kind_ != Kind::download) return;
  std::optional<double> fraction;
  if (expected > 0) fraction = static_cast<double>(received) / static_cast<double>(expected);
  window_->showProgress(fraction, downloadProgressLine(received, expected));
}

void UpdateWindows::showUnpacking() {
  if (!window_ || kind_ != Kind::download) return;
  window_->showProgress(1.0, unpackingLine());
  // The archive is already here and checked; nothing is left to stop.
  window_->setButtonEnabled(0, false);
  cancel_ = nullptr;
  // Closing now just hides the window; window_ keeps it until the next closeShown.
  window_->onClosed = [] {};
}

void UpdateWindows::showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
  asksToRestart(show(readyWords(shownVersionOf(item, runningVersion_)), Kind::ready), std::move(reply));
}

void UpdateWindows::showInUseAlready(const UpdateItem& item, std::function<void(UpdateChoice)> reply) {
  asksToRestart(show(inUseAlreadyWords(shownVersionOf(item, runningVersion_)), Kind::ready), std::move(reply));
}

void UpdateWindows::asksToRestart(UpdateWindow& window, std::function<void(UpdateChoice)> reply) {
  reply_ = std::move(reply);
  window.onButton = [this](std::size_t index) {
    answer(static_cast<ReadyButton>(index) == ReadyButton::installNow ? UpdateChoice::install : UpdateChoice::later);
    closeShown();
  };
  window.onClosed = [this] { closeShown(); };
}

void UpdateWindows::showUpToDate() {
  UpdateWindow& window = show(upToDateWords(runningVersion_), Kind::alert);
  window.onButton = [this](std::size_t) { closeShown(); };
  window.onClosed = [this] { closeShown(); };
}

void UpdateWindows::showUpdateError(const UpdateError& error) {
  UpdateWindow& window = show(updateErrorWords(error), Kind::alert);
  window.onButton = [this](std::size_t) { closeShown(); };
  window.onClosed = [this] { closeShown(); };
}

void UpdateWindows::dismiss() { closeShown(); }

}  // namespace velmora::updates
