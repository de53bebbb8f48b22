/*
 * Connects the update engine with the updates card's model and the traffic log. Settings and check
 * requests go to the engine; its callbacks come back here and become the model's activity and the
 * start or end of a recorded connection. cycleFinished settles what a cycle left open, both
 * records and activity. `updateWaiting_` outlives a cycle: while it is set, a new check neither
 * replaces the activity nor opens a record.
 */
#include "shell/updates/Updater.hpp"

#include <glib.h>

#include <limits>
#include <utility>

#include "shell/base/Follow.hpp"
#include "shell/base/Log.hpp"
#include "shell/updates/DisplayVersion.hpp"

namespace velmora::updates {
namespace {

namespace vi = velmora_interface;

// The host of an address, or none when the address has none.
std::optional<std::string> hostOf(const std::string& address) {
  // Text without a scheme doesn't parse, and a file address may have an empty host; both give
  // none, and the caller then records no connection.
  GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<std::string> host;
  // The host is copied here because `text` belongs to `uri` and goes with the unref below.
  if (const char* text = g_uri_get_host(uri); text != nullptr && *text != '\0') host = text;
  g_uri_unref(uri);
  return host;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

vi::ConnectionOutcome doneWithoutStatus() { return {vi::ConnectionOutcome::Done{}}; }

}  // namespace

Updater::Updater(connections::TrafficLog& log, UpdatesModel& model, InstallPlace place, FrameworkMaker makeFramework,
                 const base::Clock& clock)
    : model_(model), recorder_(log), place_(std::move(place)), makeFramework_(std::move(makeFramework)), clock_(clock) {
  model_.setActions(*this, lifetime_);
}

Updater::~Updater() {
  // The observation goes before the engine it reads.
  canCheckObservation_.reset();
}

// Makes the engine on first need, so a setting changed or a check asked for before start() works
// too. Code that must not create one tests `framework_` instead.
UpdateFramework& Updater::framework() {
  if (!framework_) framework_ = makeFramework_(*this);
  return *framework_;
}

void Updater::start() {
  UpdateFramework& engine = framework();
  // Set before the engine starts, so its first request already carries it. The "*" accepts any
  // language and so names none in particular.
  engine.setHttpHeaders({{"Accept-Language", "*"}});
  model_.setLastCheck(engine.lastCheckDate());
  // Set before the engine starts, so a missing key, found below, can still replace it with
  // `unavailable`.
  if (cannotUpdateItself()) model_.setActivity(UpdatesActivity::notInApplications());
  if (auto started = engine.start()) {
    log::updates.notice("updates: the update engine started");
  } else if (started.error().is(UpdateErrorCode::noKey)) {
    // A build made without updates is no failure: it says so once, and the card does not promise a
    // daily check.
    log::updates.info("updates: this build has no update key, so it doesn't update itself");
    model_.setActivity(UpdatesActivity::unavailable());
  } else {
    log::updates.error("updates: the update engine didn't start: error {}", started.error().code);
  }
  canCheckObservation_.emplace(base::follow([&engine] { return engine.canCheck().get(); },
                                            [this](bool) { refreshSettings(); }, base::FirstValue::react));
  refreshSettings();
}

void Updater::refreshSettings() {
  // Without an engine there is nothing to read, and this must not make one.
  if (!framework_) return;
  model_.setCanCheck(framework_->canCheck().peek());
  model_.setChecksAutomatically(framework_->checksAutomatically());
  model_.setDownloadsAutomatically(framework_->downloadsAutomatically());
}

// With no engine made there is nothing to install, and quitting doesn't create one.
bool Updater::quitting() { return framework_ && framework_->installAtQuit(); }

void Updater::checkForUpdates() { framework().checkForUpdates(); }

void Updater::setChecksAutomatically(bool on) {
  framework().setChecksAutomatically(on);
  log::settings.notice("settings: check for updates automatically {}", onOff(on));
  // The model is filled from what the engine now holds, not from `on`, so the card can't disagree
  // with the engine.
  refreshSettings();
}

void Updater::setDownloadsAutomatically(bool on) {
  framework().setDownloadsAutomatically(on);
  log::settings.notice("settings: install updates automatically {}", onOff(on));
  refreshSettings();
}

// For build 2.1.0, a display version "2.1" is shown as it is, or as "2.1 (2.1.0)" when the running
// version is also called "2.1". A display version "2.2" doesn't match the build, so "2.1.0" is
// shown.
std::string shownVersionOf(const UpdateItem& item, const std::string& runningVersion) {
  if (!isShowableVersion(item.displayVersion, item.buildVersion)) return item.buildVersion;
  if (item.displayVersion == runningVersion) return item.displayVersion + " (" + item.buildVersion + ")";
  return item.displayVersion;
}

std::string Updater::shownVersion(const UpdateItem& item) const { return shownVersionOf(item, model_.version()); }

void Updater::mayCheck() {
  refreshSettings();
  if (cannotUpdateItself()) {
    model_.setActivity(UpdatesActivity::notInApplications());
    return;
  }
  // The card goes on offering the waiting update instead of changing to `checking`.
  if (updateWaiting_) return;
  if (auto host = hostOf(framework().feedAddress())) {
    // Kept before `checking` overwrites it, so that cycleFinished can put it back when the check
    // is cancelled.
    beforeCheck_ = model_.activity().peek();
    model_.setActivity(UpdatesActivity::checking());
    recorder_.checkStarted(std::move(*host));
  }
}

void Updater::feedLoaded() {
  // The check's connection ends with the feed, so a later failure in the same cycle, such as a
  // broken download, isn't recorded against it.
  recorder_.checkEnded(doneWithoutStatus());
  model_.setLastCheck(dateFromMilliseconds(clock_.wallMilliseconds()));
}

void Updater::foundUpdate(const UpdateItem& item) {
  const std::string version = shownVersion(item);
  // Remembered for downloadCancelled, which returns the card to this version.
  foundVersion_ = version;
  // An update that is already `ready` is further along than `found`, so the card doesn't step
  // back.
  if (model_.activity().peek().is != UpdatesActivity::Case::ready) model_.setActivity(UpdatesActivity::found(version));
}

void Updater::noUpdate() { model_.setActivity(UpdatesActivity::upToDate()); }

void Updater::willDownload(const UpdateItem& item, const std::string& address) {
  const std::string version = shownVersion(item);
  foundVersion_ = version;
  model_.setActivity(UpdatesActivity::downloading(version));
  // Without a host only the log entry is left out; the card says `downloading` either way.
  if (auto host = hostOf(address)) recorder_.downloadStarted(std::move(*host));
}

void Updater::downloaded(const UpdateItem& item) {
  std::optional<std::int64_t> received;
  // A length of zero counts as unknown, so `received` stays empty instead of recording a download
  // of no bytes.
  if (item.length != 0) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The item's length is unsigned and the log's count is signed: 2^63 would turn negative in the
    // cast, so it is capped at 2^63 - 1.
    received = static_cast<std::int64_t>(std::min(item.length, largest));
  }
  recorder_.downloadEnded(doneWithoutStatus(), received);
  updateWaiting_ = true;
  model_.setActivity(UpdatesActivity::found(shownVersion(item)));
}

void Updater::downloadFailed(const UpdateItem& item, const UpdateError& error) {
  // Ends the record with the error's own cause; when cycleFinished ends the download again,
  // nothing is open any more. The card returns to offering the version.
  recorder_.downloadEnded({vi::ConnectionOutcome::Failed{UpdateRecorder::failure(&error)}}, std::nullopt);
  model_.setActivity(UpdatesActivity::found(shownVersion(item)));
}

void Updater::downloadCancelled(const UpdateItem&) {
  recorder_.downloadEnded({vi::ConnectionOutcome::Stopped{}}, std::nullopt);
  if (foundVersion_) model_.setActivity(UpdatesActivity::found(*foundVersion_));
}

bool Updater::willInstallOnQuit(const UpdateItem& item) {
  updateWaiting_ = true;
  model_.setActivity(UpdatesActivity::ready(shownVersion(item)));
  return false;
}

// "Later" keeps the update waiting only once it has been downloaded; put off before that, it
// leaves later checks free to run. Skipping clears the wait, and choosing to install changes
// nothing here.
void Updater::userChoice(UpdateChoice choice, const UpdateItem& item, UpdateStage stage) {
  if (choice == UpdateChoice::later) {
    if (stage == UpdateStage::installing) {
      updateWaiting_ = true;
      model_.setActivity(UpdatesActivity::ready(shownVersion(item)));
    } else if (stage == UpdateStage::downloaded) {
      updateWaiting_ = true;
    }
  } else if (choice == UpdateChoice::skip) {
    updateWaiting_ = false;
  }
}

void Updater::cycleFinished(const UpdateError* error) {
  // A check or download the user or the quit stopped is recorded as stopped, not as failed.
  const vi::ConnectionOutcome ended =
      error != nullptr && error->is(UpdateErrorCode::cancelled)
          ? vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}}
          : vi::ConnectionOutcome{vi::ConnectionOutcome::Failed{UpdateRecorder::failure(error)}};
  // These reach the log only if a record is still open. That matters when `error` is null, since
  // `ended` is then a failure of class `other`.
  recorder_.checkEnded(ended);
  recorder_.downloadEnded(ended, std::nullopt);
  refreshSettings();
  // Taken before the branches below change the model, so they judge by what the card said when the
  // cycle ended.
  const UpdatesActivity activity = model_.activity().peek();
  if (error == nullptr) {
    // The cycle ended well and no other callback moved the card on from `checking`, so there was
    // nothing to offer.
    if (activity.is == UpdatesActivity::Case::checking) model_.setActivity(UpdatesActivity::upToDate());
    return;
  }
  if (error->domain == UpdateError::Domain::engine) {
    // The update is still there to be installed, so `updateWaiting_` must survive; the engine's
    // other errors clear it.
    if (error->is(UpdateErrorCode::installLater)) return;
    updateWaiting_ = false;
    // A check stopped by the user or the quit found nothing: the card says what it said before.
    if (error->is(UpdateErrorCode::cancelled) && activity.is == UpdatesActivity::Case::checking)
      model_.setActivity(beforeCheck_);
    // Neither is a failure, so nothing is logged as an error and the card isn't set to `failed`.
    if (error->is(UpdateErrorCode::noUpdate) || error->is(UpdateErrorCode::cancelled)) return;
    if (error->is(UpdateErrorCode::readOnlyPlace) || error->is(UpdateErrorCode::notInstalled)) {
      // The installation's place is the obstacle, so the card names that lasting state instead of
      // a failed check.
      model_.setActivity(UpdatesActivity::notInApplications());
      return;
    }
  } else {
    updateWaiting_ = false;
  }
  log::updates.error("updates: the cycle ended with error {}", error->code);
  // Asked first, because a refused update may leave the card at `downloading`, and the next branch
  // would offer it again.
  if (error->refusesTheUpdate()) {
    // A refused update is not available, whatever was offered before: the card says the check
    // failed instead of offering a version that cannot be installed.
    model_.setActivity(UpdatesActivity::failed());
  } else if (activity.is == UpdatesActivity::Case::downloading) {
    // The download broke off but the version is still on offer, so the card goes back to it.
    // Activities not named in these branches, such as `ready`, stay as they are.
    model_.setActivity(UpdatesActivity::found(activity.version));
  } else if (activity.is == UpdatesActivity::Case::checking) {
    model_.setActivity(UpdatesActivity::failed());
  }
}

}  // namespace velmora::updates
