// Another running program of one installation, for the tests of several programs that share a
// folder of versions: the real update engine in a process of its own, driven by its arguments,
// writing each step it reaches as a line of its report file.
//
//   velmora_update_peer ROOT RUNNING FEED CERTIFICATE KEY REPORT STEPS
//
// ROOT is the folder of versions and RUNNING the version this program runs (its folder in ROOT);
// FEED the feed's address, CERTIFICATE a file with the test server's certificate, KEY the update
// key in base64. STEPS is "idle" (start and wait), "check" (check as the user asks, installing what
// is offered and leaving it for the quit, then wait) or "install" (the same, then quit at once).
// The program quits, putting what waits in place, once the file REPORT.quit appears, and ends by
// itself after two minutes. Report lines: "started", "checked <what it showed, joined by ', '>",
// "quit installed" or "quit unchanged".
#include <glib.h>
#include <sodium.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/base/Clock.hpp"
#include "shell/updates/engine/UpdateEngine.hpp"
#include "shell/updates/engine/UpdateSignature.hpp"
#include "shell/updates/tests/QuietDelegate.hpp"
#include "shell/updates/tests/UpdateReleaseFixtures.hpp"

namespace {

using namespace velmora::updates;

constexpr auto mostRunTime = std::chrono::minutes(2);

class Report {
 public:
  explicit Report(std::filesystem::path path) : path_(std::move(path)) {}
  void line(const std::string& text) const {
    std::ofstream out(path_, std::ios::app);
    out << text << '\n';
  }
  std::filesystem::path quitFile() const { return path_.string() + ".quit"; }

 private:
  std::filesystem::path path_;
};

// Answers as a user who installs what is offered and leaves the restart for later.
class PeerDriver final : public UpdateUserDriver {
 public:
  void showChecking(std::function<void()>) override {}
  void showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown.push_back("found " + item.buildVersion);
    reply(UpdateChoice::install);
  }
  void showDownloadStarted(const UpdateItem&, std::function<void()>) override {}
  void showDownloadProgress(std::uint64_t, std::uint64_t) override {}
  void showUnpacking() override {}
  void showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown.push_back("ready " + item.buildVersion);
    reply(UpdateChoice::later);
  }
  void showInUseAlready(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown.push_back("in use " + item.buildVersion);
    reply(UpdateChoice::later);
  }
  void showUpToDate() override { shown.push_back("up to date"); }
  void showUpdateError(const UpdateError& error) override { shown.push_back("error " + std::to_string(error.code)); }
  void dismiss() override {}

  std::vector<std::string> shown;
};

// Notes the end of each cycle.
class PeerDelegate final : public testing::QuietDelegate {
 public:
  void cycleFinished(const UpdateError*) override { ++cycles; }

  int cycles = 0;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 || sodium_init() < 0) return 2;
  const std::filesystem::path root = argv[1];
  const std::string running = argv[2];
  const std::string steps = argv[7];
  const Report report(argv[6]);
  const std::optional<UpdateKey> key = updateKeyFromBase64(argv[5]);
  if (!key) return 2;

  PeerDriver driver;
  PeerDelegate delegate;
  testing::MemoryPreferences preferences;
  const velmora::base::SystemClock clock;
  UpdateEngine engine(UpdateEngine::Setup{
      .build = {.buildVersion = running, .displayVersion = running, .feedAddress = argv[3], .publicKey = key},
      .place = {.status = InstallPlace::Status::installed, .root = root, .versionFolder = running},
      .preferences = preferences,
      .driver = driver,
      .delegate = delegate,
      .clock = clock,
      .firstCheckDelay = std::chrono::hours(1),
      .testTrust = UpdateTransfer::TestTrust{readFile(argv[4])}});
  if (!engine.start()) return 3;
  report.line("started");
  if (steps != "idle") engine.checkForUpdates();

  const auto until = std::chrono::steady_clock::now() + mostRunTime;
  bool checked = steps == "idle";
  while (std::chrono::steady_clock::now() < until) {
    g_main_context_iteration(nullptr, FALSE);
    if (!checked && delegate.cycles > 0) {
      checked = true;
      std::string shown;
      for (const std::string& window : driver.shown) shown += (shown.empty() ? "" : ", ") + window;
      report.line("checked " + shown);
    }
    if ((checked && steps == "install") || std::filesystem::exists(report.quitFile())) {
      report.line(engine.installAtQuit() ? "quit installed" : "quit unchanged");
      return 0;
    }
    g_usleep(2000);
  }
  return 4;
}
