#pragma once

#include <sigc++/connection.h>
#include <sigc++/signal.h>

#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Task.hpp"
#include "shell/platform/BrowserLookup.hpp"

namespace velmora::run {

// Whether this program is the desktop's web browser, which application is when it is not, and
// the user's request to make this program the default. One instance per run, on the main thread.
class DefaultBrowser {
 public:
  // The desktop id Velmora's entry has.
  static constexpr const char* desktopId = "org.velmora.Velmora.desktop";

  // `velmoraId` is this program's desktop id (none when unknown); `velmoraLocation` where its
  // desktop entry lives, which identifies it when the id is unknown.
  DefaultBrowser(platform::BrowserLookup& lookup, std::optional<std::string> velmoraId, std::string velmoraLocation);
  ~DefaultBrowser();
  DefaultBrowser(const DefaultBrowser&) = delete;
  DefaultBrowser& operator=(const DefaultBrowser&) = delete;

  // The application that opens "https" addresses is this program.
  bool isDefault() const { return isDefault_.get(); }
  // The name of the application that opens "https" addresses when it is another one.
  std::optional<std::string> current() const { return current_.get(); }
  // A make-default request is under way.
  bool isAsking() const { return isAsking_.get(); }

  // Refreshes now and each time `becameActive` is emitted (the program came to the front).
  void startWatching(sigc::signal<void()>& becameActive);
  void refresh();
  bool isOwnApp(const platform::BrowserApp& app) const;
  // Asks the desktop to make this program the default for "http", then "https" when that still
  // goes elsewhere; logs the outcome and refreshes. Does nothing while already the default or
  // while another request runs.
  base::Task<void> makeDefault();
  // The sentence the settings show, from the core; reads `isDefault` and `current`.
  std::string line() const;

  const base::Lifetime& lifetime() const { return lifetime_; }

 private:
  platform::BrowserLookup& lookup_;
  std::optional<std::string> velmoraId_;
  std::string velmoraLocation_;
  base::Observable<bool> isDefault_{false};
  base::Observable<std::optional<std::string>> current_;
  base::Observable<bool> isAsking_{false};
  sigc::connection activation_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::run
