#pragma once

#include <gtkmm/application.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/updates/UpdateWindowWords.hpp"
#include "shell/updates/engine/UpdateUserDriver.hpp"
#include "shell/updates/views/UpdateWindow.hpp"

namespace velmora::updates {

// The update engine's standard windows, one at a time: a check under way with Cancel, the offer of
// an update (install, later, skip this version), the download's progress with Cancel, ready to
// install (later, or install and restart now), a version another program already put in use (later, or restart
// now), and the alerts for "up to date" and for a failure. Every question is
// answered exactly once: a window closed without a button answers "later", and closing the download's window stops the
// download. Main thread only.
class UpdateWindows final : public UpdateUserDriver {
 public:
  // `application` holds the windows; `runningVersion` is the version the user has.
  UpdateWindows(Gtk::Application& application, std::string runningVersion);
  ~UpdateWindows() override;
  UpdateWindows(const UpdateWindows&) = delete;
  UpdateWindows& operator=(const UpdateWindows&) = delete;

  void showChecking(std::function<void()> cancel) override;
  void showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override;
  void showDownloadStarted(const UpdateItem& item, std::function<void()> cancel) override;
  void showDownloadProgress(std::uint64_t received, std::uint64_t expected) override;
  void showUnpacking() override;
  void showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override;
  void showInUseAlready(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override;
  void showUpToDate() override;
  void showUpdateError(const UpdateError& error) override;
  void dismiss() override;

  // The window on screen, if any.
  UpdateWindow* shown() const { return window_ && window_->is_visible() ? window_.get() : nullptr; }

 private:
  enum class Kind : std::uint8_t { checking, found, download, ready, alert };

  UpdateWindow& show(const UpdateWindowWords& words, Kind kind);
  // The ready window's two buttons: later, or install (quit and start the new version) now.
  void asksToRestart(UpdateWindow& window, std::function<void(UpdateChoice)> reply);
  // Cancel, Escape and the close button all close the window and call `cancel`.
  void stopsWith(UpdateWindow& window, std::function<void()> cancel);
  // Closes the window on screen; a question it still asks is answered "later" first.
  void closeShown();
  void answer(UpdateChoice choice);

  Gtk::Application& application_;
  std::string runningVersion_;
  std::unique_ptr<UpdateWindow> window_;
  Kind kind_ = Kind::alert;
  std::function<void(UpdateChoice)> reply_;
  std::function<void()> cancel_;
  // Keeps the checking window's bar moving while the length of the wait is not known.
  sigc::connection pulse_;
  // Windows closed inside their own handlers go one turn later.
  std::vector<std::unique_ptr<UpdateWindow>> closed_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::updates
