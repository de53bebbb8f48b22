#include "shell/updates/engine/UpdateEngine.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "shell/base/Completion.hpp"
#include "shell/base/GioThread.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/updates/engine/ArchiveUnpacker.hpp"
#include "shell/updates/engine/Deadline.hpp"
#include "shell/updates/engine/StartCheck.hpp"
#include "shell/updates/engine/UpdateFeed.hpp"
#include "shell/updates/engine/UpdateSignature.hpp"
#include "shell/updates/engine/VersionOrder.hpp"

namespace velmora::updates {
namespace {

// The schedule looks at the wall clock at least this often, so a sleeping computer's lost time
// does not delay a check by a whole day.
constexpr std::chrono::milliseconds scheduleGlance = std::chrono::hours(1);

// A file of ours, written whole or not at all.
class ArchiveFile {
 public:
  explicit ArchiveFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {}
  ~ArchiveFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  bool write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool finish() {
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    return synced && closed;
  }

 private:
  int fd_;
};

// Removes a staging folder when it goes out of scope, and lets go of its hold once it is gone.
class StagingFolder {
 public:
  explicit StagingFolder(VersionFolders::Staging staging) : staging_(std::move(staging)) {}
  ~StagingFolder() {
    std::error_code error;
    std::filesystem::remove_all(staging_.path, error);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const std::filesystem::path& path() const { return staging_.path; }

 private:
  VersionFolders::Staging staging_;
};

UpdateError engineError(UpdateErrorCode code, std::string message) {
  return UpdateError::engine(code, std::move(message));
}

UpdateError stoppedError() { return engineError(UpdateErrorCode::cancelled, "the cycle was stopped"); }

// Waits for the driver's one answer.
base::Task<UpdateChoice> answerOf(std::function<void(std::function<void(UpdateChoice)>)> show) {
  auto answer = std::make_shared<std::optional<UpdateChoice>>();
  base::Completion answered;
  std::function<void(UpdateChoice)> reply = [answer, answered](UpdateChoice choice) mutable {
    if (*answer) return;
    *answer = choice;
    answered.finish();
  };
  show(reply);
  co_await answered;
  co_return **answer;
}

std::optional<std::uint64_t> freeSpaceOf(const std::filesystem::path& folder) {
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

// What a download needs free on the disk: the archive, what it unpacks to (taken as twice its
// size), and room left for every other program, the browser's own store first.
constexpr std::uint64_t keptFree = 256ULL * 1024 * 1024;
std::uint64_t roomNeeded(std::uint64_t archiveLength) { return archiveLength * 3 + keptFree; }

}  // namespace

UpdateEngine::UpdateEngine(Setup setup)
    : build_(std::move(setup.build)),
      place_(std::move(setup.place)),
      preferences_(setup.preferences),
      driver_(setup.driver),
      delegate_(setup.delegate),
      clock_(setup.clock),
      quit_(std::move(setup.quit)),
      firstCheckDelay_(setup.firstCheckDelay),
      feedDeadline_(setup.feedDeadline),
      downloadPace_(setup.downloadPace),
      freeSpace_(setup.freeSpace ? std::move(setup.freeSpace) : freeSpaceOf),
      transfer_("Velmora/" + build_.buildVersion, std::move(setup.testTrust)),
      folders_(place_.root) {
  // The feed is read off the main thread; the XML parser is readied here, on it.
  UpdateFeed::prepare();
}

UpdateEngine::~UpdateEngine() { stopCycle(); }

void UpdateEngine::stopCycle() {
  if (cycleCancel_) g_cancellable_cancel(cycleCancel_.get());
  if (std::exchange(showsWindows_, false)) driver_.dismiss();
}

void UpdateEngine::setHttpHeaders(std::vector<std::pair<std::string, std::string>> fields) {
  transfer_.setHeaders(std::move(fields));
}

std::expected<void, UpdateError> UpdateEngine::start() {
  if (place_.status == InstallPlace::Status::installed) {
    // No other program of the installation, nor the installer, removes the version this one runs
    // from; a build that does not update itself holds it all the same.
    runningUse_ = holdVersion(place_.root / place_.versionFolder);
    folders_.sweepLeftovers();
  }
  if (!build_.publicKey) return std::unexpected(engineError(UpdateErrorCode::noKey, "this build has no update key"));
  started_ = true;
  startedAt_ = clock_.continuous();
  updateCanCheck();
  schedule();
  return {};
}

// A check can start when no cycle runs; and while an automatic download runs without windows, so
// that "Check for updates…" shows it and lets the user stop it.
void UpdateEngine::updateCanCheck() { canCheck_.set(started_ && (!busy_ || (downloading_ && !showsWindows_))); }

std::function<void()> UpdateEngine::stopper() const {
  // A window may call this after the cycle is over and the engine let go of its cancellable, so
  // the call keeps a reference of its own.
  GCancellable* cancel = cycleCancel_.get();
  std::shared_ptr<GCancellable> held(G_CANCELLABLE(g_object_ref(cancel)), [](GCancellable* c) { g_object_unref(c); });
  return [held] { g_cancellable_cancel(held.get()); };
}

void UpdateEngine::showRunningDownload() {
  showsWindows_ = true;
  updateCanCheck();
  driver_.showDownloadStarted(*downloading_, stopper());
  driver_.showDownloadProgress(downloadReceived_, downloading_->length);
}

void UpdateEngine::setChecksAutomatically(bool on) {
  preferences_.setChecksAutomatically(on);
  schedule();
}

void UpdateEngine::schedule() {
  scheduleLifetime_.reset();
  if (!started_ || place_.status != InstallPlace::Status::installed || !preferences_.checksAutomatically()) return;
  scheduleLifetime_ = std::make_unique<base::Lifetime>();
  base::spawn(scheduleLoop(), *scheduleLifetime_);
}

base::Task<void> UpdateEngine::scheduleLoop() {
  std::optional<StorageDate> lastAttempt;
  while (true) {
    const StorageDate now = dateFromMilliseconds(clock_.wallMilliseconds());
    const auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.continuous() - startedAt_);
    const auto earliest = std::max(firstCheckDelay_ - sinceStart, std::chrono::milliseconds{0});
    std::optional<StorageDate> last = preferences_.lastCheck();
    if (lastAttempt && (!last || *lastAttempt > *last)) last = lastAttempt;
    const std::chrono::milliseconds delay = nextCheckDelay(now, last, earliest);
    if (delay > scheduleGlance) {
      co_await base::sleepFor(scheduleGlance);
      continue;
    }
    co_await base::sleepFor(delay);
    lastAttempt = dateFromMilliseconds(clock_.wallMilliseconds());
    checkInBackground();
  }
}

void UpdateEngine::checkForUpdates() {
  if (!canCheck_.peek()) return;
  if (busy_)
    showRunningDownload();
  else
    begin(Asked::byUser);
}

void UpdateEngine::checkInBackground() {
  if (!canCheck_.peek() || busy_) return;
  begin(Asked::bySchedule);
}

void UpdateEngine::begin(Asked asked) {
  busy_ = true;
  updateCanCheck();
  base::spawn(cycle(asked), lifetime_);
}

base::Task<void> UpdateEngine::cycle(Asked asked) {
  cycleCancel_.reset(g_cancellable_new());
  showsWindows_ = asked == Asked::byUser;
  delegate_.mayCheck();
  const std::optional<UpdateError> outcome = co_await steps(asked);
  // A cycle that showed a window ends with one that says how it ended, whoever started it: a
  // failure's alert; nothing left on screen when it was stopped.
  if (std::exchange(showsWindows_, false) && outcome && !outcome->is(UpdateErrorCode::noUpdate)) {
    if (outcome->is(UpdateErrorCode::cancelled))
      driver_.dismiss();
    else
      driver_.showUpdateError(*outcome);
  }
  if (outcome && !outcome->is(UpdateErrorCode::noUpdate))
    log::updates.notice("updates: the cycle stopped: {}", outcome->loggable());
  cycleCancel_.reset();
  busy_ = false;
  updateCanCheck();
  delegate_.cycleFinished(outcome ? &*outcome : nullptr);
}

base::Task<UpdateChoice> UpdateEngine::askReady(UpdateItem item) {
  UpdateUserDriver& driver = driver_;
  std::function<void(std::function<void(UpdateChoice)>)> show =
      [&driver, item](std::function<void(UpdateChoice)> reply) { driver.showReadyToInstall(item, std::move(reply)); };
  co_return co_await answerOf(show);
}

base::Task<std::optional<UpdateError>> UpdateEngine::steps(Asked asked) {
  const bool byUser = asked == Asked::byUser;
  if (place_.status == InstallPlace::Status::readOnly)
    co_return engineError(UpdateErrorCode::readOnlyPlace, "the program's folder cannot be written");
  if (place_.status == InstallPlace::Status::notInstalled)
    co_return engineError(UpdateErrorCode::notInstalled, "the program is not installed for this user");

  if (waiting_) {
    // An update is already unpacked: nothing to fetch; the user may install it now.
    if (byUser) {
      const UpdateItem item = *waiting_;
      if (waitingInUse_) co_return co_await inUseAlready(item);
      const UpdateChoice choice = co_await askReady(item);
      delegate_.userChoice(choice, item, UpdateStage::installing);
      if (choice == UpdateChoice::install && quit_) quit_();
    }
    co_return std::nullopt;
  }

  GCancellable* cancel = cycleCancel_.get();
  if (byUser) driver_.showChecking(stopper());
  const std::string feedAddress = build_.feedAddress;
  std::optional<std::expected<UpdateFeed, std::string>> feed;
  {
    // The deadline covers the whole check, from the request to the feed read: the feed is not
    // signed and may be built to be slow to send or to read. It is read off the main thread, and
    // a check stopped meanwhile ends at once.
    const Deadline check(feedDeadline_, cancel);
    auto text = co_await transfer_.fetch(feedAddress, largestFeed, UpdateErrorCode::feedUnavailable, check);
    if (!text) co_return text.error();
    auto read = [text = std::move(*text)] { return UpdateFeed::parse(text); };
    feed = co_await base::inGioThreadUnlessStopped(read, check.cancellable());
    if (!feed) co_return check.late(UpdateErrorCode::feedUnavailable, stoppedError());
  }
  if (g_cancellable_is_cancelled(cancel)) co_return stoppedError();
  if (!*feed) co_return engineError(UpdateErrorCode::feedUnreadable, feed->error());
  if ((*feed)->leftOut > 0)
    log::updates.notice("updates: the feed has {} items the engine can't use", (*feed)->leftOut);
  delegate_.feedLoaded();
  preferences_.setLastCheck(dateFromMilliseconds(clock_.wallMilliseconds()));
  // Nothing is offered once the check was stopped.
  if (g_cancellable_is_cancelled(cancel)) co_return stoppedError();

  const std::optional<std::string> skipped = byUser ? std::nullopt : preferences_.skippedVersion();
  // Another program of this installation may have put a newer version in use than the one running:
  // only what is newer than that is an update.
  const std::string installed = newestInstalled();
  const std::optional<UpdateItem> found = newestAbove((*feed)->items, installed, skipped);
  if (!found && installed != build_.buildVersion) {
    const UpdateItem inUse{.buildVersion = installed, .displayVersion = installed};
    co_return co_await inUseAlready(inUse);
  }
  if (!found) {
    delegate_.noUpdate();
    if (byUser) driver_.showUpToDate();
    co_return engineError(UpdateErrorCode::noUpdate, "no newer version");
  }
  const UpdateItem item = *found;
  delegate_.foundUpdate(item);

  const bool silent = !byUser && preferences_.downloadsAutomatically();
  if (!silent) {
    showsWindows_ = true;
    UpdateUserDriver& driver = driver_;
    std::function<void(std::function<void(UpdateChoice)>)> show =
        [&driver, item](std::function<void(UpdateChoice)> reply) { driver.showUpdateFound(item, std::move(reply)); };
    const UpdateChoice choice = co_await answerOf(show);
    // The quit may have stopped the cycle while the window was up.
    if (g_cancellable_is_cancelled(cancel)) co_return stoppedError();
    delegate_.userChoice(choice, item, UpdateStage::notDownloaded);
    if (choice == UpdateChoice::skip) preferences_.setSkippedVersion(item.buildVersion);
    if (choice != UpdateChoice::install) co_return std::nullopt;
  }
  co_return co_await fetchAndInstall(item);
}

// Shows its windows while the cycle does (`showsWindows_`): from the start when the user was
// asked, or from the moment the user asks to see an automatic download.
base::Task<std::optional<UpdateError>> UpdateEngine::fetchAndInstall(UpdateItem item) {
  // What is in the way of the version's folder now would still be there after the download.
  if (auto free = versionPlaceCanTake(place_.root, item.buildVersion); !free) co_return free.error();
  // The feed is not signed, so its length is only a claim: nothing is fetched that the disk could
  // not hold with room to spare.
  const std::optional<std::uint64_t> free = freeSpace_(place_.root);
  if (!free || *free < roomNeeded(item.length))
    co_return engineError(UpdateErrorCode::noRoom,
                          fmt::format("{} bytes are needed and {} are free", roomNeeded(item.length),
                                      free ? std::to_string(*free) : std::string("an unknown number")));
  auto made = folders_.makeStaging();
  if (!made) co_return made.error();
  const StagingFolder staging(std::move(*made));
  const std::filesystem::path archivePath = staging.path() / "update.archive";
  const std::filesystem::path tree = staging.path() / "tree";

  delegate_.willDownload(item, item.archiveUrl);
  GCancellable* cancel = cycleCancel_.get();
  if (showsWindows_) driver_.showDownloadStarted(item, stopper());
  ArchiveFile file(archivePath);
  if (!file.isOpen()) {
    const UpdateError failure = engineError(UpdateErrorCode::installFailed, std::strerror(errno));
    delegate_.downloadFailed(item, failure);
    co_return failure;
  }
  ArchiveHash hash;
  std::function<bool(const std::string&)> sink = [&file, &hash](const std::string& piece) {
    hash.add(std::span(reinterpret_cast<const unsigned char*>(piece.data()), piece.size()));
    return file.write(piece);
  };
  const std::uint64_t length = item.length;
  std::function<void(std::uint64_t)> progress = [this, length](std::uint64_t received) {
    downloadReceived_ = received;
    if (showsWindows_) driver_.showDownloadProgress(received, length);
  };
  const std::string address = item.archiveUrl;
  downloading_ = item;
  downloadReceived_ = 0;
  updateCanCheck();
  auto downloaded = co_await transfer_.download(address, length, sink, progress, downloadPace_, cancel);
  downloading_.reset();
  updateCanCheck();
  if (downloaded && !file.finish())
    downloaded = std::unexpected(engineError(UpdateErrorCode::installFailed, "the archive could not be saved"));
  if (downloaded && !signatureHolds(item, hash.finish(), *build_.publicKey))
    downloaded = std::unexpected(engineError(
        UpdateErrorCode::badSignature, "the signature does not hold for this archive, version, address and length"));
  if (!downloaded) {
    if (downloaded.error().is(UpdateErrorCode::cancelled))
      delegate_.downloadCancelled(item);
    else
      delegate_.downloadFailed(item, downloaded.error());
    co_return downloaded.error();
  }
  delegate_.downloaded(item);

  if (showsWindows_) driver_.showUnpacking();
  std::error_code error;
  std::filesystem::create_directory(tree, error);
  if (error) co_return engineError(UpdateErrorCode::installFailed, "no folder to unpack into");
  // The tree must hold all the archive holds before it goes in place.
  auto unpack = [archivePath, tree]() -> std::expected<std::vector<UnpackedEntry>, UpdateError> {
    auto entries = unpackArchive(archivePath, tree);
    if (!entries) return entries;
    if (auto whole = holdsEveryEntry(tree, *entries); !whole) return std::unexpected(whole.error());
    return entries;
  };
  std::expected<std::vector<UnpackedEntry>, UpdateError> unpacked = co_await base::inGioThread(unpack);
  if (g_cancellable_is_cancelled(cancel)) co_return stoppedError();
  if (!unpacked) co_return unpacked.error();
  if (auto startable = holdsWhatTheLauncherStarts(tree); !startable) co_return startable.error();
  // Signed and whole, the new version must still start on this computer before it goes in place:
  // its program answers its version, off the main thread.
  auto starts = [tree, version = item.buildVersion, home = staging.path() / "start-check"] {
    return answersItsVersion(tree, version, home);
  };
  const std::expected<void, UpdateError> started = co_await base::inGioThread(starts);
  if (g_cancellable_is_cancelled(cancel)) co_return stoppedError();
  if (!started) co_return started.error();
  // Placing waits for any other program's step on the installation, off the main thread.
  auto place = [folders = folders_, tree, version = item.buildVersion, entries = *unpacked] {
    return folders.placeVersion(tree, version, entries);
  };
  std::expected<std::optional<VersionUse>, UpdateError> placed = co_await base::inGioThread(place);
  if (!placed) co_return placed.error();
  if (!*placed) {
    // Another program has put this version, or a newer one, in use since the check.
    const std::string version = folders_.current().value_or(item.buildVersion);
    const UpdateItem inUse =
        version == item.buildVersion ? item : UpdateItem{.buildVersion = version, .displayVersion = version};
    co_return co_await inUseAlready(inUse);
  }
  waitingUse_ = std::move(**placed);
  waitingEntries_ = std::move(*unpacked);
  waiting_ = item;
  log::updates.notice("updates: version {} is ready and goes in place at quit", item.buildVersion);
  if (delegate_.willInstallOnQuit(item)) co_return std::nullopt;
  if (showsWindows_) {
    const UpdateChoice choice = co_await askReady(item);
    delegate_.userChoice(choice, item, UpdateStage::installing);
    if (choice == UpdateChoice::install && quit_) quit_();
  }
  co_return std::nullopt;
}

base::Task<std::optional<UpdateError>> UpdateEngine::inUseAlready(UpdateItem item) {
  waiting_ = item;
  waitingInUse_ = true;
  log::updates.notice("updates: version {} is in use already and starts at the next start", item.buildVersion);
  if (delegate_.willInstallOnQuit(item) || !showsWindows_) co_return std::nullopt;
  UpdateUserDriver& driver = driver_;
  std::function<void(std::function<void(UpdateChoice)>)> show =
      [&driver, item](std::function<void(UpdateChoice)> reply) { driver.showInUseAlready(item, std::move(reply)); };
  const UpdateChoice choice = co_await answerOf(show);
  delegate_.userChoice(choice, item, UpdateStage::installing);
  if (choice == UpdateChoice::install && quit_) quit_();
  co_return std::nullopt;
}

std::string UpdateEngine::newestInstalled() const {
  const std::optional<std::string> inUse = folders_.current();
  if (inUse && isBuildVersion(build_.buildVersion) && compareBuildVersions(*inUse, build_.buildVersion) > 0)
    return *inUse;
  return build_.buildVersion;
}

bool UpdateEngine::installAtQuit() {
  stopCycle();
  if (!waiting_) return false;
  const std::string version = waiting_->buildVersion;
  waiting_.reset();
  waitingInUse_ = false;
  // This program ends: the folder it runs from may go once it is no longer the one in use.
  runningUse_.reset();
  auto switched = folders_.switchTo(version, std::exchange(waitingEntries_, {}));
  // Its copy of the update is no longer held once it is in use, or was never going to be.
  waitingUse_.reset();
  if (!switched) {
    log::updates.error("updates: version {} wasn't installed: {}", version, switched.error().loggable());
    // A version that did not go in place is never used: its folder goes, unless another
    // program holds it or made it the one in use.
    folders_.discard(version);
    return false;
  }
  if (*switched == VersionFolders::Switch::alreadyInUse) {
    // The version in use is this one or a newer one: the next start runs it.
    log::updates.notice("updates: version {} or a newer one is in use already", version);
    folders_.discard(version);
    return true;
  }
  log::updates.notice("updates: version {} is installed", version);
  return true;
}

}  // namespace velmora::updates
