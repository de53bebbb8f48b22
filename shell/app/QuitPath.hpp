#pragma once

#include <gtkmm/application.h>

#include <chrono>
#include <functional>
#include <memory>

#include "shell/app/AppLaunch.hpp"
#include "shell/app/BrowserWindows.hpp"
#include "shell/app/QuitRequests.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/run/Run.hpp"

namespace velmora::requests {
class AlertSheet;
}

namespace velmora::app {

// The quit path: while downloads run the user is asked first, and "Keep downloading" changes
// nothing; then the downloads stop, the session is written within its limit, the store drained and
// closed, and the application's main loop ends. A second request while one runs does nothing. A run
// left without windows goes on only for its downloads, and ends once none runs. Main thread only.
class QuitPath {
 public:
  // How long the storage gateway may take to finish its queue at quit.
  static constexpr std::chrono::milliseconds storageCloseLimit{2000};

  QuitPath(Gtk::Application& application, run::Run& run, const BrowserWindows& windows, const AppLaunch& launch);
  ~QuitPath();
  QuitPath(const QuitPath&) = delete;
  QuitPath& operator=(const QuitPath&) = delete;

  void request() { requests_.request(); }
  bool isQuitting() const { return requests_.isQuitting(); }
  // The last browser window closed.
  void noWindowLeft();

 private:
  // The quit question over the front browser window, or on its own when none is open.
  void askBeforeQuitting(const velmora_interface::QuitQuestion& words, std::function<void(QuitAnswer)> done);
  base::Task<void> quitting();

  Gtk::Application& application_;
  run::Run& run_;
  QuitRequests requests_;
  std::unique_ptr<requests::AlertSheet> question_;
  base::Tracker downloadsEnding_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
