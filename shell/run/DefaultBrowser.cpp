/*
 * Keeps two observables, whether this program opens "https" and which other application does, in
 * step with the desktop's own answer. `refresh` is the one place that writes them; it runs when
 * watching starts, on each activation and after a request, so a change made outside the program
 * shows up at the next activation.
 */
#include "shell/run/DefaultBrowser.hpp"

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/platform/UserFolders.hpp"

namespace velmora::run {

DefaultBrowser::DefaultBrowser(platform::BrowserLookup& lookup, std::optional<std::string> velmoraId,
                               std::string velmoraLocation)
    : lookup_(lookup), velmoraId_(std::move(velmoraId)), velmoraLocation_(std::move(velmoraLocation)) {}

DefaultBrowser::~DefaultBrowser() { activation_.disconnect(); }

void DefaultBrowser::startWatching(sigc::signal<void()>& becameActive) {
  refresh();
  // A second call replaces the earlier connection instead of refreshing twice per activation.
  activation_.disconnect();
  // The connection ends with this object, so a later activation never reaches it.
  activation_ = becameActive.connect([this] { refresh(); });
}

// A known id decides alone and the location is not consulted. Empty values never match, so two
// unknowns are not taken for the same program.
bool DefaultBrowser::isOwnApp(const platform::BrowserApp& app) const {
  if (velmoraId_) return !app.id.empty() && app.id == *velmoraId_;
  return !app.location.empty() && !velmoraLocation_.empty() &&
         platform::standardPath(app.location) == platform::standardPath(velmoraLocation_);
}

void DefaultBrowser::refresh() {
  const auto app = lookup_.applicationFor("https");
  if (app && isOwnApp(*app)) {
    isDefault_.set(true);
    current_.set(std::nullopt);
  } else if (app) {
    isDefault_.set(false);
    current_.set(app->displayName);
  } else {
    isDefault_.set(false);
    current_.set(std::nullopt);
  }
}

base::Task<void> DefaultBrowser::makeDefault() {
  if (isDefault_.peek() || isAsking_.peek()) co_return;
  isAsking_.set(true);
  auto failure = co_await lookup_.setDefault("http");
  if (!failure) {
    const auto http = lookup_.applicationFor("http");
    const auto https = lookup_.applicationFor("https");
    // Asks again only when "http" really moved here and "https" did not follow.
    if (http && isOwnApp(*http) && !(https && isOwnApp(*https))) failure = co_await lookup_.setDefault("https");
  }
  if (failure) {
    log::links.notice("make the default: no change, {} {}", failure->domain, failure->code);
  } else {
    // No failure does not mean a change, so the outcome is read back from the desktop.
    const auto https = lookup_.applicationFor("https");
    if (https && isOwnApp(*https))
      log::links.notice("make the default: Velmora is the default");
    else
      log::links.notice("make the default: kept the other browser");
  }
  isAsking_.set(false);
  refresh();
}

std::string DefaultBrowser::line() const { return core::defaultBrowserLine(isDefault(), current()); }

}  // namespace velmora::run
