#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/updates/engine/ArchiveUnpacker.hpp"
#include "shell/updates/engine/DownloadPace.hpp"
#include "shell/updates/engine/InstallPlace.hpp"
#include "shell/updates/engine/UpdateBuildSettings.hpp"
#include "shell/updates/engine/UpdateFramework.hpp"
#include "shell/updates/engine/UpdateFrameworkDelegate.hpp"
#include "shell/updates/engine/UpdateItem.hpp"
#include "shell/updates/engine/UpdatePreferences.hpp"
#include "shell/updates/engine/UpdateSchedule.hpp"
#include "shell/updates/engine/UpdateTransfer.hpp"
#include "shell/updates/engine/UpdateUserDriver.hpp"
#include "shell/updates/engine/VersionFolders.hpp"
#include "shell/updates/engine/VersionUse.hpp"

namespace velmora::updates {

// The program's own update engine. A cycle loads the feed over HTTPS (within a deadline, read off
// the main thread), picks the newest version above the running one, and (after asking, unless
// automatic installation is on and the check was automatic) downloads its archive into a private
// staging folder, once the disk has room for it. Before anything is unpacked the archive must have
// exactly the declared length and a valid Ed25519 signature over its SHA-256 together with the
// item's versions, address and length, checked with the key built into the program. It then
// unpacks safely into a fresh folder of that version, whose program must start and answer that
// version (answersItsVersion: the one thing of the archive that runs before the switch, with no
// window, no profile and no other variable of this program), and at quit the link "current"
// switches to it in one rename, after which the old version's folder is removed; unless a newer
// version came into use meanwhile. Several programs of one
// installation may run at once: what they offer is newer than what "current" names, and placing,
// switching and removing follow VersionFolders' rules. Main thread only.
class UpdateEngine final : public UpdateFramework {
 public:
  struct Setup {
    UpdateBuildSettings build;
    InstallPlace place;
    UpdatePreferences& preferences;
    UpdateUserDriver& driver;
    UpdateFrameworkDelegate& delegate;
    const base::Clock& clock;
    // Quits the program, for "install now" in the ready window.
    std::function<void()> quit;
    // How soon after start the first automatic check may run.
    std::chrono::milliseconds firstCheckDelay = launchDelay;
    // How long a check may take in all, from the request to the feed read.
    std::chrono::milliseconds feedDeadline = std::chrono::minutes(1);
    // The least pace of the archive's download: nothing below 1 KB/s for a minute, and the whole
    // of it at 8 KB/s on average after ten minutes, within four hours at most.
    LeastPace downloadPace;
    // The bytes free for an unprivileged user on the file system of a folder; none when it cannot
    // be told. The file system's own reading when not set.
    std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> freeSpace;
    // Tests only: a certificate to trust for a local server.
    std::optional<UpdateTransfer::TestTrust> testTrust;
  };

  explicit UpdateEngine(Setup setup);
  ~UpdateEngine() override;
  UpdateEngine(const UpdateEngine&) = delete;
  UpdateEngine& operator=(const UpdateEngine&) = delete;

  // UpdateFramework
  void setHttpHeaders(std::vector<std::pair<std::string, std::string>> fields) override;
  std::optional<StorageDate> lastCheckDate() const override { return preferences_.lastCheck(); }
  std::expected<void, UpdateError> start() override;
  const base::Observable<bool>& canCheck() const override { return canCheck_; }
  bool checksAutomatically() const override { return preferences_.checksAutomatically(); }
  void setChecksAutomatically(bool on) override;
  bool downloadsAutomatically() const override { return preferences_.downloadsAutomatically(); }
  void setDownloadsAutomatically(bool on) override { preferences_.setDownloadsAutomatically(on); }
  // While an automatic download runs without windows, shows it with its progress and Cancel.
  void checkForUpdates() override;
  std::string feedAddress() const override { return build_.feedAddress; }
  // Stops a cycle under way first, closing its windows.
  bool installAtQuit() override;

  // The update unpacked and waiting for the quit, if any.
  const std::optional<UpdateItem>& waiting() const { return waiting_; }
  // Whether a cycle runs now.
  bool isBusy() const { return busy_; }
  // Runs one automatic check now, as the schedule does (tests and the schedule).
  void checkInBackground();

 private:
  enum class Asked : std::uint8_t { byUser, bySchedule };

  base::Task<void> cycle(Asked asked);
  base::Task<std::optional<UpdateError>> steps(Asked asked);
  base::Task<std::optional<UpdateError>> fetchAndInstall(UpdateItem item);
  base::Task<UpdateChoice> askReady(UpdateItem item);
  // Another program of this installation has put `item`'s version in use: it starts at the next
  // start, and the user may restart into it now.
  base::Task<std::optional<UpdateError>> inUseAlready(UpdateItem item);
  // The newer of the running version and the one "current" names: nothing at or below it is
  // offered.
  std::string newestInstalled() const;
  void begin(Asked asked);
  // Stops the cycle under way, if any; its windows close.
  void stopCycle();
  void updateCanCheck();
  // The download under way comes on screen, and the rest of its cycle shows its windows.
  void showRunningDownload();
  // What a window calls to stop the cycle under way.
  std::function<void()> stopper() const;
  void schedule();
  base::Task<void> scheduleLoop();

  UpdateBuildSettings build_;
  InstallPlace place_;
  UpdatePreferences& preferences_;
  UpdateUserDriver& driver_;
  UpdateFrameworkDelegate& delegate_;
  const base::Clock& clock_;
  std::function<void()> quit_;
  std::chrono::milliseconds firstCheckDelay_;
  std::chrono::milliseconds feedDeadline_;
  LeastPace downloadPace_;
  std::function<std::optional<std::uint64_t>(const std::filesystem::path&)> freeSpace_;
  UpdateTransfer transfer_;
  VersionFolders folders_;
  base::Observable<bool> canCheck_{false};
  bool started_ = false;
  bool busy_ = false;
  std::optional<UpdateItem> waiting_;
  // Whether the waiting update was put in use by another program: nothing is left to switch.
  bool waitingInUse_ = false;
  // What the waiting update's archive held, checked again before the switch.
  std::vector<UnpackedEntry> waitingEntries_;
  // This program's holds on the waiting update's folder and on the folder it runs from: no other
  // program removes either while this one runs.
  std::optional<VersionUse> waitingUse_;
  std::optional<VersionUse> runningUse_;
  // Stops the cycle under way: its feed, its download.
  base::GObjectPtr<GCancellable> cycleCancel_;
  // The cycle under way shows windows: one is on screen until the cycle's end says its outcome.
  bool showsWindows_ = false;
  // The update whose archive is being downloaded now, and the bytes of it so far.
  std::optional<UpdateItem> downloading_;
  std::uint64_t downloadReceived_ = 0;
  std::chrono::nanoseconds startedAt_{};
  std::unique_ptr<base::Lifetime> scheduleLifetime_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::updates
