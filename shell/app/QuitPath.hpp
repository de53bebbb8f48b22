#pragma once

#include <gtkmm/application.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app/AppLaunch.hpp"
#include "shell/app/BrowserWindows.hpp"
#include "shell/app/QuitRequests.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/requests/AlertSheet.hpp"
#include "shell/run/Run.hpp"

namespace velmora::app {

// The quit path: while downloads run the user is asked first, and "Keep downloading" changes
// nothing; then the downloads stop, the session is written within its limit (with the pinned tabs
// and the settings the disk refused earlier: one more try), the store drained and closed, and the
// application's main loop ends. When changes are still refused after that try, the user is asked
// whether to quit without them; "Keep Velmora open" (or Escape) leaves the program running, saving
// as before, with the window the last window's close hid shown again (or a new one when it had
// gone for the downloads that kept the run going), so that it can be reached. A
// second request while one runs does nothing but bring an open question forward. A run left
// without windows goes on only for its downloads, and ends once none runs. Main thread only.
class QuitPath {
 public:
  // How long the storage gateway may take to finish its queue at quit.
  static constexpr std::chrono::milliseconds storageCloseLimit{2000};

  QuitPath(Gtk::Application& application, run::Run& run, BrowserWindows& windows, AppLaunch& launch);
  ~QuitPath();
  QuitPath(const QuitPath&) = delete;
  QuitPath& operator=(const QuitPath&) = delete;

  void request();
  // The system ends the run (a shutdown or logout sends SIGTERM, a closed terminal SIGHUP, Ctrl+C
  // SIGINT; `cause` names it for the log): the quit runs as the user's would, within the same time
  // limits, but asks nothing: running downloads stop, the session and the other refused writes get
  // their one more try, and what is still refused is given up. A question already open goes. The
  // quit under way, the user's or an earlier signal's, goes on rather than starting again.
  void endWithoutQuestions(std::string_view cause);
  bool isQuitting() const { return requests_.isQuitting(); }
  // The last browser window closed.
  void noWindowLeft();
  // The user closes the last shown browser window. Unless a download keeps the run going, the
  // window only hides while the run quits, so that "Keep Velmora open" gives back the window the
  // user had, with its pages as they were, rather than the stored session the disk may not have
  // taken.
  window::BrowserWindowController::Closing lastWindowClosing();

 private:
  // The quit question over the front browser window, or on its own when none is open.
  void askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done);
  // Shows `question_` with the texts over the front browser window, or on its own.
  void ask(requests::AlertSheet::Texts texts, std::function<void(std::optional<std::size_t>)> done);
  base::Task<void> quitting();
  // What a damaged database refuses for the rest of the run and so is never asked about.
  std::vector<std::string> refusedForGood() const;
  // The changes still not saved after the write at quit that waiting could still save, as the log
  // names them; none when all is saved.
  std::vector<std::string> unsavedChanges() const;
  // Asks whether to quit without the unsaved changes; answers true for "Quit anyway".
  base::Task<bool> quitWithoutSaving(const std::vector<std::string>& unsaved);

  Gtk::Application& application_;
  run::Run& run_;
  BrowserWindows& windows_;
  AppLaunch& launch_;
  QuitRequests requests_;
  std::unique_ptr<requests::AlertSheet> question_;
  bool askingAboutUnsaved_ = false;
  QuitQuestions questions_ = QuitQuestions::asked;
  base::Tracker downloadsEnding_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
