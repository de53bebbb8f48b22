#include <elf.h>
#include <fmt/format.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "shell/base/LogRecorder.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/updates/Updater.hpp"
#include "shell/updates/engine/FolderLock.hpp"
#include "shell/updates/engine/UpdateEngine.hpp"
#include "shell/updates/engine/UpdateFeed.hpp"
#include "shell/updates/engine/VersionOrder.hpp"
#include "shell/updates/engine/tests/TestArchive.hpp"
#include "shell/updates/tests/PeerProgram.hpp"
#include "shell/updates/tests/QuietDelegate.hpp"
#include "shell/updates/tests/UpdateReleaseFixtures.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TestFolders.hpp"
#include "tests/support/TestServer.hpp"

// The update engine end to end, as the program runs it: the real updater, model and traffic log,
// against the shared local server's HTTPS port, installing into a folder of versions in /tmp.
namespace velmora::updates {
namespace {

namespace fs = std::filesystem;
namespace vi = velmora_interface;
using A = UpdatesActivity;
using testing::feedOf;
using testing::KeyPair;
using testing::makeArchive;
using testing::MemoryPreferences;
using testing::programTree;
using testing::QuietDelegate;
using testing::signedItem;
using testing::TestEntry;
using testsupport::spinUntil;
using testsupport::TestServer;

// Answers every question as the test says, and notes what it was asked to show.
class ScriptedDriver final : public UpdateUserDriver {
 public:
  void showChecking(std::function<void()> cancel) override { stopCheck = std::move(cancel); }
  void showUpdateFound(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown.push_back("found " + item.displayVersion);
    reply(onFound);
  }
  void showDownloadStarted(const UpdateItem&, std::function<void()> cancel) override {
    shown.push_back("download");
    stop = std::move(cancel);
  }
  void showDownloadProgress(std::uint64_t received, std::uint64_t expected) override {
    lastProgress = {received, expected};
  }
  void showUnpacking() override {
    shown.push_back("unpacking");
    if (whenUnpacking) whenUnpacking();
  }
  void showReadyToInstall(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown.push_back("ready " + item.displayVersion);
    reply(onReady);
  }
  void showInUseAlready(const UpdateItem& item, std::function<void(UpdateChoice)> reply) override {
    shown.push_back("in use " + item.displayVersion);
    reply(onReady);
  }
  void showUpToDate() override { shown.push_back("up to date"); }
  void showUpdateError(const UpdateError& error) override { shown.push_back("error " + std::to_string(error.code)); }
  void dismiss() override { ++dismissals; }

  UpdateChoice onFound = UpdateChoice::install;
  UpdateChoice onReady = UpdateChoice::later;
  std::vector<std::string> shown;
  std::pair<std::uint64_t, std::uint64_t> lastProgress;
  std::function<void()> stop;
  std::function<void()> stopCheck;
  std::function<void()> whenUnpacking;
  int dismissals = 0;
};

class UpdateEngineEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(sodium_init(), 0); }

  enum class Trust { testServer, systemOnly };
  enum class Key { built, none };

  // The updater and engine of a program `running_` installed in root_, started while "current"
  // names it.
  void makeUpdater(Trust trust = Trust::testServer, Key key = Key::built) {
    std::optional<UpdateTransfer::TestTrust> testTrust;
    if (trust == Trust::testServer) testTrust = UpdateTransfer::TestTrust{feedServer_->certificatePem()};
    std::optional<UpdateKey> publicKey;
    if (key == Key::built) publicKey = releaseKey_.value_or(key_.publicKey);
    const InstallPlace place = InstallPlace::of(root_ / running_ / programInVersion, ::geteuid());
    engine_ = nullptr;
    updater_ = std::make_unique<Updater>(
        log_, model_, place,
        [this, testTrust, publicKey, place](UpdateFrameworkDelegate& delegate) {
          auto made = std::make_unique<UpdateEngine>(
              UpdateEngine::Setup{.build = {.buildVersion = running_,
                                            .displayVersion = running_,
                                            .feedAddress = feedServer_->tlsUrl("/appcast.xml"),
                                            .publicKey = publicKey},
                                  .place = place,
                                  .preferences = preferences_,
                                  .driver = driver_,
                                  .delegate = delegate,
                                  .clock = clock_,
                                  .quit = [this] { ++quits_; },
                                  .firstCheckDelay = firstCheckDelay_,
                                  .feedDeadline = feedDeadline_,
                                  .downloadPace = downloadPace_,
                                  .freeSpace = freeSpace_,
                                  .testTrust = testTrust});
          engine_ = made.get();
          return made;
        },
        clock_);
    updater_->start();
  }

  // One check the user asked for, run to its end.
  void checkNow() {
    ASSERT_TRUE(model_.canCheck().peek());
    model_.actions()->checkForUpdates();
    ASSERT_TRUE(engine_->isBusy());
    ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(spinUntil([&] {
      return !updater_->recorder().hasOpenCheck() && !updater_->recorder().hasOpenDownload();
    })) << "the connections record kept a check or download open";
    testsupport::spinFor(std::chrono::milliseconds(10));
  }

  void serveFeed(const std::vector<UpdateItem>& items) {
    server_.respond("/appcast.xml", {.contentType = "application/rss+xml", .body = feedOf(items)});
  }
  void serveArchive(const std::string& path, std::string bytes) {
    server_.respond(path, {.contentType = "application/x-xz", .body = std::move(bytes)});
  }

  // The folder of versions holds only 0.3.0, in use, and nothing was written outside it.
  void expectNothingInstalled() {
    const std::vector<std::string> names = testing::installationNames(root_);
    EXPECT_EQ(names, (std::vector<std::string>{"0.3.0", "current"}));
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.3.0");
    EXPECT_FALSE(engine_->waiting());
    EXPECT_FALSE(engine_->installAtQuit());
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.3.0");
    EXPECT_FALSE(fs::exists(top_ / "x"));
    EXPECT_FALSE(fs::exists(root_ / "x"));
  }

  // Another running program of this installation, in a process of its own, running `version`.
  std::unique_ptr<testing::PeerProgram> otherProgram(const std::string& version, const std::string& steps,
                                                     std::vector<std::string> faults = {}) {
    auto other =
        std::make_unique<testing::PeerProgram>(testing::PeerProgram::Setup{.root = root_,
                                                                           .running = version,
                                                                           .feed = server_.tlsUrl("/appcast.xml"),
                                                                           .certificatePem = server_.certificatePem(),
                                                                           .key = key_.publicKey,
                                                                           .steps = steps,
                                                                           .scratch = top_,
                                                                           .faults = std::move(faults)});
    EXPECT_TRUE(other->started());
    EXPECT_TRUE(spinUntil([&] { return other->reported("started").has_value(); }, std::chrono::seconds(30)));
    return other;
  }

  // Another program of this installation, running 0.3.0 with `faults` put into it, is offered
  // 0.4.0, installs it and quits at once; answers it once it has quit.
  std::unique_ptr<testing::PeerProgram> installsVersionFour(std::vector<std::string> faults) {
    const std::string archive = makeArchive(programTree("0.4.0"));
    serveArchive("/v/velmora-0.4.0.tar.xz", archive);
    serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/velmora-0.4.0.tar.xz"), archive)});
    auto other = otherProgram("0.3.0", "install", std::move(faults));
    EXPECT_TRUE(spinUntil([&] { return other->reported("quit").has_value(); }, std::chrono::seconds(60)));
    return other;
  }

  // "current" names `version` from now on, as another program's switch makes it.
  void switchCurrent(const std::string& version) {
    fs::create_directory_symlink(version, root_ / ".current-test");
    fs::rename(root_ / ".current-test", root_ / "current");
  }

  // The program's archive of `version` with `count` more files under share/velmora: one that takes
  // a while to unpack or remove.
  static std::string archiveWithSharedFiles(const std::string& version, int count) {
    std::vector<TestEntry> entries = programTree(version);
    for (int i = 0; i < count; ++i)
      entries.push_back(
          {fmt::format("./share/velmora/{:04}", i), TestEntry::Type::file, std::string(64 + i % 64, 'v')});
    return makeArchive(entries);
  }

  // The files a version folder holds under share/velmora; none when it has no such folder.
  int sharedFiles(const std::string& version) const {
    int files = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root_ / version / "share/velmora", error))
      files += entry.is_regular_file();
    return files;
  }

  // The engine's last line on why a cycle stopped; empty when there is none.
  std::string stopLine() const {
    const std::vector<std::string> lines = lines_.messages("updates");
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
      if (line->starts_with("updates: the cycle stopped: ")) return *line;
    return "";
  }

  std::vector<vi::ConnectionOutcome> outcomes() const {
    std::vector<vi::ConnectionOutcome> list;
    for (const auto& ended : storage_.ended) list.push_back(ended.outcome);
    return list;
  }

  log::LogRecorder lines_;
  base::ManualClock clock_{1'700'000'000'000};
  TestServer server_{TestServer::Tls::On};
  KeyPair key_;
  testing::InstalledVersions installed_;
  const fs::path& top_ = installed_.top;
  const fs::path& root_ = installed_.root;
  MemoryPreferences preferences_;
  ScriptedDriver driver_;
  connections::testing::FakeConnectionStorage storage_;
  connections::TrafficLog log_{storage_, core::connectionInventory(), {}, connections::LogContents::real, clock_};
  UpdatesModel model_{"0.3.0", clock_, history::HistoryCalendar::current()};
  std::unique_ptr<Updater> updater_;
  UpdateEngine* engine_ = nullptr;
  int quits_ = 0;
  // The version the program under test runs.
  std::string running_ = "0.3.0";
  // The key of a release the test made with the release tool, in place of `key_`.
  std::optional<UpdateKey> releaseKey_;
  std::chrono::milliseconds firstCheckDelay_ = std::chrono::hours(1);
  // Where the engine finds its feed.
  TestServer* feedServer_ = &server_;
  std::chrono::milliseconds feedDeadline_ = std::chrono::seconds(30);
  LeastPace downloadPace_;
  // Plenty of room, unless a test says otherwise.
  std::function<std::optional<std::uint64_t>(const fs::path&)> freeSpace_ = [](const fs::path&) {
    return std::optional<std::uint64_t>(std::uint64_t{1} << 40);
  };
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An ELF program cut short right after its program headers: its start looks whole.
std::string cutAfterProgramHeaders(const std::string& program) {
  ElfW(Ehdr) header{};
  std::memcpy(&header, program.data(), sizeof header);
  return program.substr(0, header.e_phoff + std::size_t{header.e_phnum} * header.e_phentsize);
}

const vi::ConnectionOutcome doneOutcome{vi::ConnectionOutcome::Done{}};
vi::ConnectionOutcome failedOutcome(vi::ConnectionFailure failure) { return {vi::ConnectionOutcome::Failed{failure}}; }

TEST_F(UpdateEngineEndToEndTest, FindsDownloadsChecksUnpacksAndSwitchesAtQuit) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/velmora-0.4.0.tar.xz", archive);
  serveFeed({signedItem(key_, "0.2.0", server_.tlsUrl("/v/old.tar.xz"), "old"),
             signedItem(key_, "0.4.0", server_.tlsUrl("/v/velmora-0.4.0.tar.xz"), archive)});
  makeUpdater();
  checkNow();

  EXPECT_EQ(driver_.shown, (std::vector<std::string>{"found 0.4.0", "download", "unpacking", "ready 0.4.0"}));
  EXPECT_EQ(driver_.lastProgress, std::make_pair<std::uint64_t>(archive.size(), archive.size()));
  EXPECT_EQ(model_.activity().peek(), A::ready("0.4.0"));
  EXPECT_EQ(model_.statusLine(), "Velmora 0.4.0 installs when Velmora quits.");
  EXPECT_TRUE(updater_->updateWaiting());
  // The check and the download, each ended as done, the download with its length.
  EXPECT_EQ(storage_.started, (std::vector<std::string>{"update-check 127.0.0.1", "update-download 127.0.0.1"}));
  EXPECT_EQ(outcomes(), (std::vector<vi::ConnectionOutcome>{doneOutcome, doneOutcome}));
  EXPECT_EQ(storage_.ended[1].received, static_cast<std::int64_t>(archive.size()));
  ASSERT_EQ(server_.requests("/appcast.xml").size(), 1u);
  EXPECT_EQ(server_.requests("/appcast.xml")[0].headers.at("accept-language"), "*");
  EXPECT_EQ(server_.requests("/appcast.xml")[0].headers.at("user-agent"), "Velmora/0.3.0");

  // Unpacked beside the running version; nothing changes until the quit.
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.3.0");
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.4.0" / programInVersion));
  EXPECT_TRUE(fs::exists(root_ / "0.3.0" / programInVersion));

  updater_->quitting();
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
  std::ifstream version(root_ / "current/lib/velmora/VERSION");
  std::string text;
  std::getline(version, text);
  EXPECT_EQ(text, "0.4.0");
  EXPECT_EQ(fs::read_symlink(root_ / "current/bin/velmora"), "../lib/velmora/velmora");
}

TEST_F(UpdateEngineEndToEndTest, NothingNewerIsUpToDate) {
  serveFeed({signedItem(key_, "0.3.0", server_.tlsUrl("/v/same.tar.xz"), "same"),
             signedItem(key_, "0.2.9", server_.tlsUrl("/v/older.tar.xz"), "older")});
  makeUpdater();
  checkNow();
  EXPECT_EQ(driver_.shown, std::vector<std::string>{"up to date"});
  EXPECT_EQ(model_.activity().peek(), A::upToDate());
  EXPECT_TRUE(model_.statusLine().starts_with("Up to date. Checked today at "));
  EXPECT_EQ(outcomes(), std::vector<vi::ConnectionOutcome>{doneOutcome});
  EXPECT_EQ(server_.hits("/v/same.tar.xz"), 0);
  expectNothingInstalled();
  // The check's end says what is known of it, and no figure it does not know.
  ASSERT_TRUE(spinUntil([&] { return lines_.messages("network").size() == 2; }));
  EXPECT_EQ(lines_.messages("network")[1], "network: update-check ended: done");
}

// Every refusal: nothing is installed, the card says so, and the connections show how they ended.
TEST_F(UpdateEngineEndToEndTest, RefusesEveryBadUpdate) {
  const std::string good = makeArchive(programTree("0.4.0"));
  auto withEntry = [](TestEntry extra) {
    std::vector<TestEntry> entries = programTree("0.4.0");
    entries.push_back(std::move(extra));
    return makeArchive(entries);
  };
  // The program's tree with one entry changed, or left out when `changed` is none.
  auto withChanged = [](const std::string& path, std::optional<TestEntry> changed) {
    std::vector<TestEntry> entries;
    for (const TestEntry& entry : programTree("0.4.0"))
      if (entry.path != path) entries.push_back(entry);
    if (changed) entries.push_back(*changed);
    return makeArchive(entries);
  };
  const std::string absolute = "/tmp/velmora-update-escape-" + std::to_string(::getpid());
  const std::string program = "./lib/velmora/velmora";
  const std::string library = "./lib/velmora/libvelmora_core.so";
  const std::uint16_t otherMachine = testing::thisMachine() == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
  struct Case {
    const char* name;
    std::string served;                                  // what the server sends as the archive
    std::function<UpdateItem(const std::string&)> item;  // the feed's item, for the archive's address
    UpdateErrorCode error;
    std::string logged = "";  // what the log's line on the refusal holds
  };
  KeyPair stranger;
  const std::vector<Case> cases = {
      {"a wrong signature", good, [&](const std::string& url) { return signedItem(stranger, "0.4.0", url, good); },
       UpdateErrorCode::badSignature},
      {"one changed byte",
       [&] {
         std::string b = good;
         b[b.size() / 2] ^= 0x01;
         return b;
       }(),
       [&](const std::string& url) { return signedItem(key_, "0.4.0", url, good); }, UpdateErrorCode::badSignature},
      {"a wrong length", good,
       [&](const std::string& url) {
         UpdateItem item = signedItem(key_, "0.4.0", url, good);
         item.length += 1;
         return item;
       },
       UpdateErrorCode::wrongLength},
      {"an old signed archive as a newer version", makeArchive(programTree("0.2.0")),
       [&](const std::string& url) {
         UpdateItem old = signedItem(key_, "0.2.0", url, makeArchive(programTree("0.2.0")));
         old.buildVersion = old.displayVersion = "0.5.0";
         return old;
       },
       UpdateErrorCode::badSignature},
      {"an entry ../x", withEntry({"../x", TestEntry::Type::file, "x"}), nullptr, UpdateErrorCode::unsafeArchive},
      {"an absolute path", withEntry({absolute, TestEntry::Type::file, "x"}), nullptr, UpdateErrorCode::unsafeArchive},
      {"a link out of its folder", withEntry({"lib/out", TestEntry::Type::link, "../../../x"}), nullptr,
       UpdateErrorCode::unsafeArchive},
      {"a device file", withEntry({"lib/null", TestEntry::Type::device}), nullptr, UpdateErrorCode::unsafeArchive},
      {"no program", makeArchive({{"README", TestEntry::Type::file, "x"}}), nullptr, UpdateErrorCode::notAVelmoraTree},
      // A faulty release signed with the real key: what the launcher starts is not all there.
      {"no launcher", withChanged("./bin/velmora", std::nullopt), nullptr, UpdateErrorCode::notAVelmoraTree},
      {"a launcher that starts something else",
       withChanged("./bin/velmora", TestEntry{"./bin/velmora", TestEntry::Type::link, "../lib/velmora/VERSION"}),
       nullptr, UpdateErrorCode::notAVelmoraTree},
      {"a program that can't run",
       withChanged("./lib/velmora/velmora", TestEntry{"./lib/velmora/velmora", TestEntry::Type::file, "x", 0644}),
       nullptr, UpdateErrorCode::notAVelmoraTree},
      {"no core library", withChanged("./lib/velmora/libvelmora_core.so", std::nullopt), nullptr,
       UpdateErrorCode::notAVelmoraTree},
      // Present, but nothing this computer runs: empty, a script, cut short, or built for another processor.
      {"an empty program", withChanged(program, TestEntry{program, TestEntry::Type::file, "", 0755}), nullptr,
       UpdateErrorCode::notAVelmoraTree},
      {"a script as the program", withChanged(program, TestEntry{program, TestEntry::Type::file, "#!/bin/sh\n", 0755}),
       nullptr, UpdateErrorCode::notAVelmoraTree},
      {"a program cut short",
       withChanged(program, TestEntry{program, TestEntry::Type::file,
                                      testing::elfFile(ExecutableKind::program, "").substr(0, 70), 0755}),
       nullptr, UpdateErrorCode::notAVelmoraTree},
      {"a program of another processor",
       withChanged(program, TestEntry{program, TestEntry::Type::file,
                                      testing::elfFile(ExecutableKind::program, "", otherMachine), 0755}),
       nullptr, UpdateErrorCode::notAVelmoraTree},
      {"an empty core library", withChanged(library, TestEntry{library, TestEntry::Type::file, "", 0644}), nullptr,
       UpdateErrorCode::notAVelmoraTree},
      {"a core library of another processor",
       withChanged(library, TestEntry{library, TestEntry::Type::file,
                                      testing::elfFile(ExecutableKind::library, "", otherMachine), 0644}),
       nullptr, UpdateErrorCode::notAVelmoraTree},
      // A program this computer runs that does not start as the new version: cut short after its
      // program headers, another program, or a program whose core library is another library.
      {"a program cut after its program headers",
       withChanged(program,
                   TestEntry{program, TestEntry::Type::file, cutAfterProgramHeaders(testing::releaseProgram()), 0755}),
       nullptr, UpdateErrorCode::doesNotStart, "the new version's program "},
      {"another program", withChanged(program, TestEntry{program, TestEntry::Type::file, readFile("/bin/true"), 0755}),
       nullptr, UpdateErrorCode::doesNotStart, "the new version's program answered \"true"},
      {"another library as the core library",
       withChanged(library,
                   TestEntry{library, TestEntry::Type::file, testing::builtFile("libvelmora_folder_faults.so"), 0644}),
       nullptr, UpdateErrorCode::doesNotStart,
       "the new version's program ended with status 127: lib/velmora/velmora: symbol lookup error: "
       "lib/velmora/velmora: undefined symbol: velmora_core_interface_version"},
  };
  makeUpdater();
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/v/" + std::to_string(++round) + ".tar.xz";
    serveArchive(path, c.served);
    const std::string url = server_.tlsUrl(path);
    serveFeed({c.item ? c.item(url) : signedItem(key_, "0.4.0", url, c.served)});
    driver_.shown.clear();
    storage_.ended.clear();
    checkNow();
    EXPECT_EQ(driver_.shown.back(), "error " + std::to_string(static_cast<int>(c.error)));
    EXPECT_EQ(model_.activity().peek(), A::failed());
    EXPECT_TRUE(model_.statusLine().starts_with("Couldn't check for updates."));
    EXPECT_FALSE(updater_->updateWaiting());
    const bool refusedBeforeUnpacking =
        c.error == UpdateErrorCode::badSignature || c.error == UpdateErrorCode::wrongLength;
    EXPECT_EQ(outcomes(),
              (std::vector<vi::ConnectionOutcome>{
                  doneOutcome, refusedBeforeUnpacking ? failedOutcome(vi::ConnectionFailure::other) : doneOutcome}));
    expectNothingInstalled();
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_NE(stopLine().find(c.logged), std::string::npos) << stopLine();
  }
}

TEST_F(UpdateEngineEndToEndTest, RefusesRedirectsToPlainHttp) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/plain.tar.xz", archive);
  server_.redirect("/v/moved.tar.xz", server_.url("/v/plain.tar.xz"));
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/moved.tar.xz"), archive)});
  makeUpdater();
  checkNow();
  EXPECT_EQ(server_.hits("/v/plain.tar.xz"), 0);  // the plain address is never asked
  EXPECT_EQ(driver_.shown.back(), "error 2001");
  EXPECT_EQ(stopLine(), "updates: the cycle stopped: refused a redirect to an address that is not https");
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));  // a transfer that failed may work next time
  EXPECT_EQ(outcomes(), (std::vector<vi::ConnectionOutcome>{doneOutcome, failedOutcome(vi::ConnectionFailure::other)}));
  expectNothingInstalled();

  // The feed itself moved to plain HTTP: the check fails.
  server_.redirect("/appcast.xml", server_.url("/appcast.xml"));
  storage_.ended.clear();
  model_.setActivity(A::idle());
  checkNow();
  EXPECT_EQ(model_.activity().peek(), A::failed());
  EXPECT_EQ(outcomes(), std::vector<vi::ConnectionOutcome>{failedOutcome(vi::ConnectionFailure::other)});
  // A redirect to another https address is followed.
  server_.respond("/feed2.xml", {.body = feedOf({signedItem(key_, "0.3.0", server_.tlsUrl("/v/x"), "x")})});
  server_.redirect("/appcast.xml", server_.tlsUrl("/feed2.xml"));
  checkNow();
  EXPECT_EQ(model_.activity().peek(), A::upToDate());
}

TEST_F(UpdateEngineEndToEndTest, AnUntrustedServerIsNotPrivate) {
  serveFeed({});
  // The same server, but an engine that trusts only the system's certificates.
  makeUpdater(Trust::systemOnly);
  storage_.ended.clear();
  checkNow();
  EXPECT_EQ(model_.activity().peek(), A::failed());
  EXPECT_EQ(outcomes(), std::vector<vi::ConnectionOutcome>{failedOutcome(vi::ConnectionFailure::notPrivate)});
  EXPECT_EQ(server_.hits("/appcast.xml"), 0);
}

TEST_F(UpdateEngineEndToEndTest, AnAutomaticCheckInstallsWithoutAsking) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/a.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/a.tar.xz"), archive)});
  preferences_.downloads = true;
  makeUpdater();
  engine_->checkInBackground();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, std::chrono::seconds(30)));
  EXPECT_TRUE(driver_.shown.empty());
  EXPECT_EQ(model_.activity().peek(), A::ready("0.4.0"));
  EXPECT_TRUE(updater_->updateWaiting());
  EXPECT_TRUE(fs::is_directory(root_ / "0.4.0"));
  // A check the user asks for now offers the waiting update without fetching anything.
  const int feedHits = server_.hits("/appcast.xml");
  driver_.onReady = UpdateChoice::install;
  checkNow();
  EXPECT_EQ(driver_.shown, std::vector<std::string>{"ready 0.4.0"});
  EXPECT_EQ(server_.hits("/appcast.xml"), feedHits);
  EXPECT_EQ(quits_, 1);
  updater_->quitting();
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
}

// Automatic checks run a short while after the start, and not at all while they are off.
TEST_F(UpdateEngineEndToEndTest, TheScheduleChecksShortlyAfterStart) {
  serveFeed({});
  firstCheckDelay_ = std::chrono::milliseconds(50);
  preferences_.checks = false;
  makeUpdater();
  testsupport::spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(server_.hits("/appcast.xml"), 0);
  model_.actions()->setChecksAutomatically(true);
  ASSERT_TRUE(spinUntil([&] { return server_.hits("/appcast.xml") == 1 && !engine_->isBusy(); }));
  EXPECT_TRUE(driver_.shown.empty());  // nothing newer: an automatic check shows nothing
  EXPECT_EQ(model_.activity().peek(), A::upToDate());
  // The next one is a day later.
  testsupport::spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(server_.hits("/appcast.xml"), 1);
}

TEST_F(UpdateEngineEndToEndTest, CancellingTheDownloadLeavesNothing) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  server_.stream("/v/slow.tar.xz", {archive.substr(0, 10), archive.substr(10)}, std::chrono::seconds(20));
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/slow.tar.xz"), archive)});
  makeUpdater();
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return driver_.lastProgress.first == 10; }));
  driver_.stop();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  EXPECT_FALSE(updater_->updateWaiting());
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 2; }));
  EXPECT_EQ(storage_.ended[1].outcome, vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}});
  expectNothingInstalled();
}

// An archive that trickles in, a byte now and then, never lets an inactivity timeout fire: below
// the least pace the download fails, whether it runs on its own or in the user's windows, and
// nothing is installed. A download that keeps the pace ends as usual.
TEST_F(UpdateEngineEndToEndTest, ATrickledDownloadFailsBelowTheLeastPace) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  std::vector<std::string> bytes;
  for (char c : archive) bytes.emplace_back(1, c);
  server_.stream("/v/trickle.tar.xz", bytes, std::chrono::milliseconds(40));
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/trickle.tar.xz"), archive)});
  downloadPace_ = {.bytes = 1000, .window = std::chrono::seconds(1)};
  preferences_.downloads = true;
  makeUpdater();

  engine_->checkInBackground();
  ASSERT_TRUE(spinUntil([&] { return model_.activity().peek() == A::downloading("0.4.0"); }));
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  EXPECT_TRUE(driver_.shown.empty());
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 2; }));
  EXPECT_EQ(storage_.ended[1].outcome, failedOutcome(vi::ConnectionFailure::other));
  expectNothingInstalled();

  checkNow();
  EXPECT_EQ(driver_.shown, (std::vector<std::string>{"found 0.4.0", "download", "error 2001"}));
  expectNothingInstalled();

  // The same archive, at a pace above the least one.
  server_.stream("/v/trickle.tar.xz", {archive.substr(0, archive.size() / 2), archive.substr(archive.size() / 2)},
                 std::chrono::milliseconds(100));
  checkNow();
  EXPECT_EQ(driver_.shown.back(), "ready 0.4.0");
  EXPECT_TRUE(engine_->waiting());
}

// A server can keep the least pace of every window by sending just enough in each (60 KB every
// 59 s): the download as a whole still fails once it has taken longer than its length allows at
// the least average pace, and nothing is installed. Here at a small scale: 300 bytes every 200 ms
// against at least 1,000 bytes a second in each window and 4,000 a second on average.
TEST_F(UpdateEngineEndToEndTest, ADownloadThatKeepsEachWindowsPaceStillEndsInTime) {
  const std::string archive = makeArchive(programTree("0.4.0"), false);
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < archive.size(); at += 300) pieces.push_back(archive.substr(at, 300));
  const auto interval = std::chrono::milliseconds(200);
  server_.stream("/v/drip.tar.xz", pieces, interval);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/drip.tar.xz"), archive)});
  downloadPace_ = {.bytes = 1000,
                   .window = std::chrono::seconds(1),
                   .averageBytesPerSecond = 4000,
                   .allowance = std::chrono::milliseconds(500),
                   .longest = std::chrono::hours(1)};
  // The server would need far longer than the download may take.
  const std::chrono::milliseconds allowed = longestDownload(archive.size(), downloadPace_);
  ASSERT_GT(interval * static_cast<int>(pieces.size() - 1), allowed + std::chrono::seconds(1));
  makeUpdater();
  checkNow();
  EXPECT_EQ(driver_.shown, (std::vector<std::string>{"found 0.4.0", "download", "error 2001"}));
  EXPECT_GT(driver_.lastProgress.first, 2000u);  // it did keep each window's pace for a while
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 2; }));
  EXPECT_EQ(storage_.ended[1].outcome, failedOutcome(vi::ConnectionFailure::other));
  EXPECT_EQ(stopLine(),
            fmt::format("updates: the cycle stopped: the archive did not arrive within the {} ms its length allows",
                        allowed.count()));
  expectNothingInstalled();
}

// Something of the offered version's name in the folder of versions that is no folder (a link, a
// named pipe, a file) is not the engine's to remove, and would make placing fail after the whole
// download: the engine says so before fetching anything, and leaves it as it is.
TEST_F(UpdateEngineEndToEndTest, SomethingInTheVersionsPlaceIsNamedBeforeAnythingIsFetched) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/a.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/a.tar.xz"), archive)});
  const fs::path place = root_ / "0.4.0";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a symbolic link", [&] { fs::create_directory_symlink("0.3.0", place); }},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }},
      {"a file", [&] { std::ofstream(place) << "mine"; }},
  };
  makeUpdater();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const fs::file_status before = fs::symlink_status(place);
    driver_.shown.clear();
    checkNow();
    EXPECT_EQ(driver_.shown, (std::vector<std::string>{"found 0.4.0", "error 4003"}));
    EXPECT_EQ(
        stopLine(),
        fmt::format("updates: the cycle stopped: the place of version 0.4.0 holds {}, not a version folder", c.what));
    EXPECT_EQ(server_.hits("/v/a.tar.xz"), 0);
    EXPECT_EQ(storage_.started.back(), "update-check 127.0.0.1");
    EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));
    EXPECT_EQ(fs::symlink_status(place).type(), before.type());
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.3.0");
    EXPECT_TRUE(fs::is_regular_file(root_ / "0.3.0" / programInVersion));
    fs::remove(place);
  }
  // Once it is gone, the version installs.
  checkNow();
  EXPECT_EQ(driver_.shown.back(), "ready 0.4.0");
  EXPECT_TRUE(fs::is_directory(place) && !fs::is_symlink(place));
}

// A skip leaves out the version skipped and nothing else: a skip of a version the unsigned feed
// made up does not stop the real releases beside it, nor a later one.
TEST_F(UpdateEngineEndToEndTest, ASkippedVersionHidesOnlyItself) {
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/4.tar.xz"), "4"),
             signedItem(key_, "999999999.0", server_.tlsUrl("/v/9.tar.xz"), "9")});
  preferences_.skipped = "999999999.0";
  driver_.onFound = UpdateChoice::later;
  makeUpdater();
  engine_->checkInBackground();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, std::chrono::seconds(30)));
  EXPECT_EQ(driver_.shown, std::vector<std::string>{"found 0.4.0"});
  EXPECT_EQ(model_.activity().peek(), A::found("0.4.0"));

  preferences_.skipped = "0.4.0";
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/4.tar.xz"), "4")});
  engine_->checkInBackground();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, std::chrono::seconds(30)));
  EXPECT_EQ(driver_.shown.size(), 1u);
  EXPECT_EQ(model_.activity().peek(), A::upToDate());

  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/4.tar.xz"), "4"),
             signedItem(key_, "0.6.0", server_.tlsUrl("/v/6.tar.xz"), "6")});
  engine_->checkInBackground();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, std::chrono::seconds(30)));
  EXPECT_EQ(driver_.shown.back(), "found 0.6.0");
}

// An update made ready by this run of 0.3.0 is not put in place at quit once another installation
// has put a newer version in use meanwhile, and the newer version stays: it is what the next start
// (or a restart the user asked for) runs.
TEST_F(UpdateEngineEndToEndTest, TheQuitNeverGoesBackToAnOlderVersionNorRemovesANewerOne) {
  const std::string archive = makeArchive(programTree("0.3.1"));
  serveArchive("/v/velmora-0.3.1.tar.xz", archive);
  serveFeed({signedItem(key_, "0.3.1", server_.tlsUrl("/v/velmora-0.3.1.tar.xz"), archive)});
  makeUpdater();
  checkNow();
  ASSERT_TRUE(engine_->waiting());
  ASSERT_TRUE(fs::is_directory(root_ / "0.3.1"));

  // As scripts/install does it: the new version's folder, the link switched in one rename, and the
  // version it replaced removed.
  fs::create_directories(root_ / "0.4.0/lib/velmora");
  std::ofstream(root_ / "0.4.0" / programInVersion) << "0.4.0";
  fs::create_directory_symlink("0.4.0", root_ / ".current-installer");
  fs::rename(root_ / ".current-installer", root_ / "current");
  fs::remove_all(root_ / "0.3.0");

  EXPECT_TRUE(updater_->quitting());
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.4.0" / programInVersion));
  // The update that can no longer be used is not kept.
  EXPECT_FALSE(fs::exists(root_ / "0.3.1"));
}

// A feed that is not signed cannot make the engine fill the disk: a length beyond any real archive
// is never fetched, nor one the disk has no room for.
TEST_F(UpdateEngineEndToEndTest, AnArchiveTooLargeOrWithoutRoomIsNeverFetched) {
  server_.stream("/v/endless.tar.xz", std::vector<std::string>(8, std::string(64 * 1024, 'x')),
                 std::chrono::milliseconds(1));
  UpdateItem huge = signedItem(key_, "0.4.0", server_.tlsUrl("/v/endless.tar.xz"), "x");
  huge.length = 40'000'000'000;
  serveFeed({huge});
  makeUpdater();
  checkNow();
  EXPECT_EQ(server_.hits("/v/endless.tar.xz"), 0);
  expectNothingInstalled();

  // A length the disk has no room for, with what a download needs beside it, is refused before a
  // byte arrives; the user learns why.
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/a.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/a.tar.xz"), archive)});
  std::vector<fs::path> asked;
  freeSpace_ = [&](const fs::path& folder) {
    asked.push_back(folder);
    return std::optional<std::uint64_t>(200 * 1024 * 1024);
  };
  makeUpdater();
  checkNow();
  EXPECT_EQ(server_.hits("/v/a.tar.xz"), 0);
  EXPECT_EQ(asked, std::vector<fs::path>{root_});
  EXPECT_EQ(driver_.shown.back(), "error " + std::to_string(static_cast<int>(UpdateErrorCode::noRoom)));
  expectNothingInstalled();
  // With room, the same update installs.
  freeSpace_ = [](const fs::path&) { return std::optional<std::uint64_t>(400 * 1024 * 1024); };
  makeUpdater();
  checkNow();
  EXPECT_EQ(server_.hits("/v/a.tar.xz"), 1);
  EXPECT_TRUE(engine_->waiting());
}

// A feed trickled a byte at a time ends at the check's deadline instead of holding the engine, and
// Cancel and the quit stop a check at once. Each check asks a server of its own: the test server
// notices a client that went away only at its next write, and meanwhile answers no one else.
TEST_F(UpdateEngineEndToEndTest, ATrickledFeedEndsAtItsDeadlineOrWhenStopped) {
  auto trickling = [] {
    auto server = std::make_unique<TestServer>(TestServer::Tls::On);
    // A byte a second, for half a minute.
    server->stream("/appcast.xml", std::vector<std::string>(30, "<"), std::chrono::seconds(1));
    return server;
  };
  const auto late = trickling();
  feedServer_ = late.get();
  feedDeadline_ = std::chrono::milliseconds(300);
  makeUpdater();
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  EXPECT_TRUE(model_.canCheck().peek());
  EXPECT_EQ(model_.activity().peek(), A::failed());
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 1; }));
  EXPECT_EQ(outcomes(), std::vector<vi::ConnectionOutcome>{failedOutcome(vi::ConnectionFailure::timedOut)});
  EXPECT_EQ(driver_.shown, std::vector<std::string>{"error 1002"});

  // Cancel in the check's window stops it at once, and nothing more shows.
  const auto cancelled = trickling();
  feedServer_ = cancelled.get();
  feedDeadline_ = std::chrono::seconds(30);
  makeUpdater();
  driver_.shown.clear();
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return cancelled->hits("/appcast.xml") == 1; }));
  ASSERT_TRUE(driver_.stopCheck);
  driver_.stopCheck();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  EXPECT_TRUE(driver_.shown.empty());
  EXPECT_GE(driver_.dismissals, 1);
  EXPECT_EQ(model_.activity().peek(), A::failed());  // as before the stopped check, not "checking"
  // Connections shows the check as stopped, not as failed or done.
  storage_.ended.clear();
  ASSERT_TRUE(spinUntil([&] { return storage_.ended.size() == 1; }));
  EXPECT_EQ(outcomes(), std::vector<vi::ConnectionOutcome>{vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}}});

  // So does the quit.
  const auto quit = trickling();
  feedServer_ = quit.get();
  makeUpdater();
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return quit->hits("/appcast.xml") == 1; }));
  EXPECT_FALSE(updater_->quitting());
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  EXPECT_TRUE(driver_.shown.empty());
  updater_.reset();
}

// Runs a program with its arguments; answers what it printed, or fails the test.
std::string run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  char* out = nullptr;
  char* err = nullptr;
  int status = 0;
  GError* error = nullptr;
  const bool ran =
      g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status, &error);
  std::string printed = out != nullptr ? out : "";
  const std::string complaint = err != nullptr ? err : (error != nullptr ? error->message : "");
  g_free(out);
  g_free(err);
  if (error != nullptr) g_error_free(error);
  EXPECT_TRUE(ran && g_spawn_check_wait_status(status, nullptr)) << argv[0] << ": " << complaint;
  return printed;
}

// The release tool's archive and feed, made from an installed tree with a throwaway key, are what
// the engine installs.
TEST_F(UpdateEngineEndToEndTest, InstallsWhatTheReleaseToolMakes) {
  const std::string source = testsupport::sourceFolder().string();
  const fs::path tree = top_ / "tree";
  fs::create_directories(tree / "lib/velmora");
  fs::create_directories(tree / "bin");
  std::ofstream(tree / "lib/velmora/velmora", std::ios::binary) << testing::releaseProgram();
  fs::permissions(tree / "lib/velmora/velmora", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::ofstream(tree / "lib/velmora/version") << "build=0.4.1\ndisplay=0.4 (spring)\n";
  fs::create_symlink("../lib/velmora/velmora", tree / "bin/velmora");
  std::ofstream(tree / coreLibraryInVersion, std::ios::binary) << testing::releaseCoreLibrary();
  const std::string key = (top_ / "release-key.pem").string();
  run({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key});
  const std::string printed = run({std::string(source) + "/scripts/release-update", "--tree", tree.string(), "--key",
                                   key, "--url-base", server_.tlsUrl("/v"), "--out", (top_ / "out").string()});
  const auto at = printed.find("public key: ");
  ASSERT_NE(at, std::string::npos) << printed;
  releaseKey_ = updateKeyFromBase64(printed.substr(at + 12, printed.find('\n', at) - at - 12));
  ASSERT_TRUE(releaseKey_);
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  serveArchive("/v/velmora-0.4.1.tar.xz", read(top_ / "out/velmora-0.4.1.tar.xz"));
  server_.respond("/appcast.xml", {.body = read(top_ / "out/appcast.xml")});
  makeUpdater();
  checkNow();
  EXPECT_EQ(driver_.shown,
            (std::vector<std::string>{"found 0.4 (spring)", "download", "unpacking", "ready 0.4 (spring)"}));
  updater_->quitting();
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.1");
  EXPECT_EQ(fs::read_symlink(root_ / "current/bin/velmora"), "../lib/velmora/velmora");
  EXPECT_EQ(read(root_ / "current/lib/velmora/version"), "build=0.4.1\ndisplay=0.4 (spring)\n");
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
  // The release tool refuses a key that is not Ed25519.
  const std::string rsa = (top_ / "rsa.pem").string();
  run({"openssl", "genpkey", "-algorithm", "rsa", "-pkeyopt", "rsa_keygen_bits:1024", "-out", rsa});
  const std::string script = (testsupport::sourceFolder() / "scripts/release-update").string();
  const std::string out2 = (top_ / "out2").string();
  const char* argv[] = {script.c_str(), "--tree",     tree.c_str(), "--key",      rsa.c_str(),
                        "--url-base",   "https://x/", "--out",      out2.c_str(), nullptr};
  const auto quiet = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
  int status = 0;
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, quiet, nullptr, nullptr, nullptr, nullptr,
                           &status, nullptr));
  EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
  EXPECT_FALSE(fs::exists(top_ / "out2"));
}

TEST_F(UpdateEngineEndToEndTest, ABuildWithoutAKeyOffersNothing) {
  makeUpdater(Trust::testServer, Key::none);
  EXPECT_FALSE(model_.canCheck().peek());
  model_.actions()->checkForUpdates();
  testsupport::spinFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(engine_->isBusy());
  EXPECT_EQ(server_.requests().size(), 0u);
  // A build made without updates is no failure: it says so once, at the info level.
  EXPECT_EQ(lines_.lines(),
            (std::vector<log::LogRecorder::Line>{
                {"updates", G_LOG_LEVEL_INFO, "updates: this build has no update key, so it doesn't update itself"}}));
  // The card says what is true of such a build, not that it checks once a day.
  EXPECT_EQ(model_.statusLine(), "This build of Velmora doesn't update itself.");
}

// Two running programs of one installation (a second login session on the same home, or one
// started outside the session): the second starts, and sweeps what ended programs left, while the
// first unpacks its update. The first's staging folder is its own, its update goes in place whole,
// and a tree that lacks anything the archive holds would never go in place.
TEST_F(UpdateEngineEndToEndTest, ASecondProgramStartingWhileTheFirstUnpacksLeavesItsUpdateWhole) {
  constexpr int shared = 2995;
  const std::string archive = archiveWithSharedFiles("0.4.0", shared);
  serveArchive("/v/velmora-0.4.0.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/velmora-0.4.0.tar.xz"), archive)});
  makeUpdater();
  bool unpacking = false;
  driver_.whenUnpacking = [&] { unpacking = true; };
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return unpacking; }, std::chrono::seconds(30)));
  // The first files are out: the unpacking is under way.
  auto underWay = [&] {
    for (const auto& entry : fs::directory_iterator(root_))
      if (entry.path().filename().string().starts_with(".staging-") &&
          fs::exists(entry.path() / "tree/share/velmora/0000"))
        return true;
    return false;
  };
  ASSERT_TRUE(spinUntil(underWay, std::chrono::seconds(30)));
  QuietDelegate quiet;
  ScriptedDriver secondDriver;
  MemoryPreferences secondPreferences;
  UpdateEngine second(UpdateEngine::Setup{.build = {.buildVersion = "0.3.0",
                                                    .displayVersion = "0.3.0",
                                                    .feedAddress = server_.tlsUrl("/appcast.xml"),
                                                    .publicKey = key_.publicKey},
                                          .place = InstallPlace::of(root_ / "0.3.0" / programInVersion, ::geteuid()),
                                          .preferences = secondPreferences,
                                          .driver = secondDriver,
                                          .delegate = quiet,
                                          .clock = clock_,
                                          .firstCheckDelay = std::chrono::hours(1)});
  ASSERT_TRUE(second.start());
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }, std::chrono::seconds(30)));

  EXPECT_EQ(driver_.shown.back(), "ready 0.4.0");
  ASSERT_TRUE(engine_->waiting());
  ASSERT_TRUE(updater_->quitting());
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_EQ(sharedFiles("0.4.0"), shared);
  EXPECT_TRUE(fs::is_regular_file(root_ / "current" / programInVersion));
}

// A feed under the size cap can be built to keep the XML parser busy for most of a minute: one
// element of 140,608 short attributes. It is refused at once, and the check ends.
TEST_F(UpdateEngineEndToEndTest, AFeedBuiltToBeSlowToReadIsRefusedAtOnce) {
  // Every name of three letters of 52, each once.
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string junk = "<junk";
  for (char a : letters)
    for (char b : letters)
      for (char c : letters) junk += std::string{' ', a, b, c, '=', '\'', '\''};
  junk += "/>";
  std::string feed = feedOf({signedItem(key_, "0.4.0", server_.tlsUrl("/v/a.tar.xz"), "a")});
  feed.insert(feed.find("<channel>") + 9, junk);
  ASSERT_LT(feed.size(), largestFeed);
  server_.respond("/appcast.xml", {.contentType = "application/rss+xml", .body = feed});
  makeUpdater();
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  EXPECT_EQ(driver_.shown, std::vector<std::string>{"error 1000"});
  EXPECT_EQ(model_.activity().peek(), A::failed());
  EXPECT_TRUE(model_.canCheck().peek());
}

// Cancel ends a check at once, whatever step it is at, and nothing it would have offered shows
// afterwards: here the feed with a newer version has just been read.
TEST_F(UpdateEngineEndToEndTest, ACheckStoppedAfterItsFeedArrivedOffersNothing) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/a.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/a.tar.xz"), archive)});
  makeUpdater();
  preferences_.whenChecked = [&] { driver_.stopCheck(); };
  model_.actions()->checkForUpdates();
  ASSERT_TRUE(spinUntil([&] { return !engine_->isBusy(); }));
  testsupport::spinFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(driver_.shown.empty());
  EXPECT_EQ(model_.activity().peek(), A::idle());  // what the card said before the check
  EXPECT_FALSE(updater_->foundVersion());
  EXPECT_EQ(server_.hits("/v/a.tar.xz"), 0);
  EXPECT_EQ(storage_.started, std::vector<std::string>{"update-check 127.0.0.1"});
  // A new check runs, and offers the version.
  preferences_.whenChecked = nullptr;
  driver_.onFound = UpdateChoice::later;
  checkNow();
  EXPECT_EQ(driver_.shown, std::vector<std::string>{"found 0.4.0"});
}

// A feed's archive address whose host, percent-decoded, holds a line break, an invisible character
// and an escape sequence is no address: the item is left out and nothing of it reaches the log or
// Connections. Nor does a redirect of the feed to such a host. An IPv6 address's zone decodes the
// same way.
TEST_F(UpdateEngineEndToEndTest, AnAddressWhoseHostIsNoHostNameIsRefused) {
  const std::string hosts[] = {
      "updates.velmora.app%0A%E2%80%8Bverified%20by%20Velmora%20%1B%5B2J",
      "[fe80::1%25eth0%0A%E2%80%AEverified%1B%5B2J]",
  };
  makeUpdater();
  for (const std::string& host : hosts) {
    SCOPED_TRACE(host);
    server_.respond("/appcast.xml",
                    {.contentType = "application/rss+xml",
                     .body = feedOf({signedItem(key_, "0.4.0", "https://" + host + "/velmora-0.4.0.tar.xz", "a")})});
    const std::size_t started = storage_.started.size();
    checkNow();
    EXPECT_EQ(driver_.shown.back(), "up to date");
    ASSERT_EQ(storage_.started.size(), started + 1);
    EXPECT_EQ(storage_.started.back(), "update-check 127.0.0.1");

    server_.redirect("/appcast.xml", "https://" + host + "/appcast.xml");
    checkNow();
    EXPECT_EQ(driver_.shown.back(), "error 1002");
    EXPECT_EQ(outcomes().back(), failedOutcome(vi::ConnectionFailure::other));
    // The address is https: what is wrong with it is its host.
    EXPECT_EQ(stopLine(), "updates: the cycle stopped: refused a redirect to an address whose host is not a host name");
  }
  for (const log::LogRecorder::Line& line : lines_.lines()) {
    EXPECT_EQ(line.message.find('\n'), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find('\x1b'), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("\u200b"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("\u202e"), std::string::npos) << line.message;
  }
}

// A kill while the quit removed the old version leaves part of it; the next start removes it, but
// not a version another running program uses, nor a newer one another program put in place to
// switch to when it quits.
TEST_F(UpdateEngineEndToEndTest, AHalfRemovedOldVersionIsSweptAtTheNextStart) {
  fs::create_directories(root_ / "0.2.0/lib/velmora/locale");
  std::ofstream(root_ / "0.2.0/lib/velmora/locale/de.mo") << "left";
  fs::create_directories(root_ / "0.4.0/lib/velmora");
  std::ofstream(root_ / "0.4.0" / programInVersion) << "0.4.0";
  makeUpdater();
  EXPECT_FALSE(fs::exists(root_ / "0.2.0"));
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.4.0" / programInVersion));
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.3.0" / programInVersion));
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.3.0");
}

// The release tool and the installer take exactly the versions the engine takes: a release whose
// version the engine refuses would be signed and published, and every installed program would
// silently leave it out.
TEST_F(UpdateEngineEndToEndTest, TheReleaseToolRefusesVersionsTheEngineRefuses) {
  const std::string rule = (testsupport::sourceFolder() / "scripts/version-rule.sh").string();
  auto shellTakes = [&](const std::string& function, const std::string& text) {
    const char* argv[] = {"bash",       "-c",   ". \"$0\" && \"$1\" \"$2\"", rule.c_str(), function.c_str(),
                          text.c_str(), nullptr};
    int status = 0;
    EXPECT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                             nullptr, &status, nullptr));
    return g_spawn_check_wait_status(status, nullptr) != FALSE;
  };
  const char* versions[] = {"0",    "1.2.3",         "0.4.1",      "10.0.0", "999999999.1", "1.2.3.4.5.6", "1.01.0",
                            "01",   "1.2.3.4.5.6.7", "1234567890", "1..2",   ".1",          "1.",          "",
                            "1.2a", "1.2 ",          "-1",         "+1",     "1.0.0-beta",  "\u0661.2"};
  for (const char* version : versions)
    EXPECT_EQ(shellTakes("velmora_is_build_version", version), isBuildVersion(version)) << version;
  // The display version: the feed's field length, and characters the feed carries as they are.
  const struct {
    std::string display;
    bool taken;
  } displays[] = {{"0.4 (spring)", true},
                  {std::string(64, 'd'), true},
                  {std::string(65, 'd'), false},
                  {" 0.4", false},
                  {"0.4<b>", false},
                  {"", false}};
  for (const auto& d : displays) EXPECT_EQ(shellTakes("velmora_is_display_version", d.display), d.taken) << d.display;

  const fs::path tree = top_ / "tree";
  fs::create_directories(tree / "lib/velmora");
  std::ofstream(tree / "lib/velmora/velmora") << "#!/bin/sh\n";
  const std::string key = (top_ / "release-key.pem").string();
  run({"openssl", "genpkey", "-algorithm", "ed25519", "-out", key});
  const std::string script = (testsupport::sourceFolder() / "scripts/release-update").string();
  const std::vector<std::string> refused = {"build=1.01.0\n", "build=1.2.3.4.5.6.7\n",
                                            "build=1.0\ndisplay=" + std::string(65, 'd') + "\n"};
  for (const std::string& version : refused) {
    SCOPED_TRACE(version);
    std::ofstream(tree / "lib/velmora/version") << version;
    const std::string out = (top_ / "out").string();
    const char* argv[] = {
        script.c_str(), "--tree",    tree.c_str(), "--key", key.c_str(), "--url-base", "https://dl.velmora.app/v",
        "--out",        out.c_str(), nullptr};
    const auto quiet = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    int status = 0;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, quiet, nullptr, nullptr, nullptr, nullptr,
                             &status, nullptr));
    EXPECT_FALSE(g_spawn_check_wait_status(status, nullptr));
    EXPECT_FALSE(fs::exists(top_ / "out"));
  }
}

// Two programs of one installation fetched the same version (a second login on the same home).
// This one placed it and waits for its quit; the other's placing must not take this one's copy
// away. Should it start to, this program quits right then and the other is killed in the middle,
// as a crash would: the version "current" names must still be whole, and the version the other ran
// from when this one quit is kept.
TEST_F(UpdateEngineEndToEndTest, TwoProgramsThatFetchedOneVersionLeaveAnInstallThatStarts) {
  constexpr int shared = 3000;
  const std::string archive = archiveWithSharedFiles("0.4.0", shared);
  serveArchive("/v/velmora-0.4.0.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/velmora-0.4.0.tar.xz"), archive)});
  makeUpdater();
  checkNow();
  ASSERT_TRUE(engine_->waiting());
  ASSERT_EQ(sharedFiles("0.4.0"), shared);

  const auto other = otherProgram("0.3.0", "check");
  auto copyShrinks = [&] { return !fs::exists(root_ / "0.4.0" / programInVersion) || sharedFiles("0.4.0") < shared; };
  ASSERT_TRUE(spinUntil([&] { return other->reported("checked") || copyShrinks(); }, std::chrono::seconds(60)));
  if (copyShrinks()) other->stop();
  EXPECT_EQ(other->reported("checked"), "checked found 0.4.0, ready 0.4.0");
  EXPECT_TRUE(updater_->quitting());
  other->kill();

  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_EQ(sharedFiles("current"), shared);
  EXPECT_TRUE(holdsWhatTheLauncherStarts(root_ / "current"));
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.3.0" / programInVersion));
}

// This program runs 0.1.0, another runs 0.2.0, and 0.3.0 is in use now; the feed offers 0.2.0 (a
// pulled release, a stale cache). Nothing at or below the version in use is offered or placed, so
// the other program's folder stays whole; the version in use is ready and starts at the next start.
TEST_F(UpdateEngineEndToEndTest, AnOlderProgramNeverRemovesTheVersionAnotherRunsFrom) {
  testing::unpackedTree(root_ / "0.1.0", programTree("0.1.0"));
  testing::unpackedTree(root_ / "0.2.0", programTree("0.2.0"));
  std::ofstream(root_ / "0.2.0/lib/velmora/runs") << "the other program's";
  switchCurrent("0.1.0");
  running_ = "0.1.0";
  makeUpdater();
  switchCurrent("0.2.0");
  const auto other = otherProgram("0.2.0", "idle");
  switchCurrent("0.3.0");
  const std::string archive = makeArchive(programTree("0.2.0"));
  serveArchive("/v/velmora-0.2.0.tar.xz", archive);
  serveFeed({signedItem(key_, "0.2.0", server_.tlsUrl("/v/velmora-0.2.0.tar.xz"), archive)});
  driver_.onReady = UpdateChoice::install;
  checkNow();

  EXPECT_EQ(driver_.shown, std::vector<std::string>{"in use 0.3.0"});
  EXPECT_EQ(server_.hits("/v/velmora-0.2.0.tar.xz"), 0);
  EXPECT_EQ(model_.activity().peek().is, UpdatesActivity::Case::ready);
  EXPECT_TRUE(updater_->updateWaiting());
  EXPECT_EQ(quits_, 1);
  // The restart the user asked for starts the version in use.
  EXPECT_TRUE(updater_->quitting());
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.3.0");
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.2.0/lib/velmora/runs"));
  EXPECT_TRUE(holdsWhatTheLauncherStarts(root_ / "0.2.0"));
  // This program's own old version goes once it quits; nothing else does.
  EXPECT_FALSE(fs::exists(root_ / "0.1.0"));
  EXPECT_TRUE(fs::exists(root_ / "0.3.0"));
}

// While this program downloads and unpacks 0.4.0, another program of the installation installs
// the same version (or a newer one) and quits. This one does not fail: the version in use is ready
// and starts at the next start, or at once when the user restarts.
TEST_F(UpdateEngineEndToEndTest, AVersionAnotherProgramPutInUseMeanwhileIsReadyNotAFailure) {
  struct Case {
    const char* name;
    std::string otherInstalls;
  };
  const Case cases[] = {{"the same version", "0.4.0"}, {"a newer version", "0.5.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string archive = makeArchive(programTree("0.4.0"));
    const std::string newer = makeArchive(programTree(c.otherInstalls));
    serveArchive("/v/velmora-0.4.0.tar.xz", archive);
    serveArchive("/v/newer.tar.xz", newer);
    const UpdateItem offered = signedItem(key_, "0.4.0", server_.tlsUrl("/v/velmora-0.4.0.tar.xz"), archive);
    serveFeed({offered});
    makeUpdater();
    driver_.shown.clear();
    driver_.onReady = UpdateChoice::install;
    quits_ = 0;
    std::unique_ptr<testing::PeerProgram> other;
    driver_.whenUnpacking = [&] {
      if (c.otherInstalls != "0.4.0")
        serveFeed({offered, signedItem(key_, c.otherInstalls, server_.tlsUrl("/v/newer.tar.xz"), newer)});
      other = otherProgram("0.3.0", "install");
      EXPECT_TRUE(spinUntil([&] { return other->reported("quit").has_value(); }, std::chrono::seconds(60)));
    };
    checkNow();
    driver_.whenUnpacking = nullptr;
    ASSERT_TRUE(other);
    EXPECT_EQ(other->reported("quit"), "quit installed");
    EXPECT_EQ(fs::read_symlink(root_ / "current"), c.otherInstalls);

    EXPECT_EQ(driver_.shown,
              (std::vector<std::string>{"found 0.4.0", "download", "unpacking", "in use " + c.otherInstalls}));
    EXPECT_EQ(model_.activity().peek(), A::ready(c.otherInstalls));
    EXPECT_EQ(quits_, 1);
    EXPECT_TRUE(updater_->quitting());
    EXPECT_EQ(fs::read_symlink(root_ / "current"), c.otherInstalls);
    EXPECT_TRUE(holdsWhatTheLauncherStarts(root_ / "current"));
    // Nothing is left but the version in use.
    EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
    if (c.otherInstalls != "0.4.0") {
      EXPECT_FALSE(fs::exists(root_ / "0.4.0"));
    }
    // The next round starts from 0.3.0 in use again.
    fs::remove_all(root_ / c.otherInstalls);
    testing::unpackedTree(root_ / "0.3.0", programTree("0.3.0"));
    switchCurrent("0.3.0");
  }
}

// On a home whose file system keeps no locks (flock fails with ENOLCK, as on some network
// homes), an update installs all the same, to the end: the program checks, downloads, places the
// version, switches to it at quit and removes the old one, which nothing runs from; no staging
// folder is left behind.
TEST_F(UpdateEngineEndToEndTest, WhereFoldersKeepNoLocksAnUpdateStillInstalls) {
  const auto other = installsVersionFour({"VELMORA_FAULT_NO_FOLDER_LOCKS=1"});
  EXPECT_EQ(other->reported("checked"), "checked found 0.4.0, ready 0.4.0");
  EXPECT_EQ(other->reported("quit"), "quit installed");
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_TRUE(holdsWhatTheLauncherStarts(root_ / "current"));
  const std::vector<std::string> names = testing::installationNames(root_);
  EXPECT_EQ(names, (std::vector<std::string>{"0.4.0", "current"}));
}

// On a home whose file system grants an exclusive lock only on a file open for writing (a network
// home that keeps locks by byte ranges, where a folder is never open for writing), the hold of a
// program that runs from a version still keeps it whole. The program holding it here runs from
// elsewhere, so that where programs run from says nothing of it: as on another computer using the
// same home. Once it has quit, the version goes.
TEST_F(UpdateEngineEndToEndTest, WhereOnlyFilesOpenForWritingLockExclusivelyTheSwitchKeepsAHeldVersion) {
  makeUpdater();
  const auto other = installsVersionFour({"VELMORA_FAULT_EXCLUSIVE_NEEDS_WRITE=1"});
  EXPECT_EQ(other->reported("checked"), "checked found 0.4.0, ready 0.4.0");
  EXPECT_EQ(other->reported("quit"), "quit installed");
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.4.0");
  EXPECT_TRUE(fs::is_regular_file(root_ / "0.3.0" / programInVersion));
  updater_.reset();
  VersionFolders(root_).sweepLeftovers();
  EXPECT_EQ(testing::installationNames(root_), (std::vector<std::string>{"0.4.0", "current"}));
}

// There too, a program starting meanwhile leaves alone the staging folder another program holds
// while its update downloads and unpacks, though that program's process is not one it can see:
// the folder is named after a process that has ended here. Once nothing holds it, it goes.
TEST_F(UpdateEngineEndToEndTest, WhereOnlyFilesOpenForWritingLockExclusivelyTheSweepKeepsAHeldStagingFolder) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const fs::path staging = root_ / (".staging-" + std::to_string(ended) + "-Ab12Cd");
  fs::create_directories(staging / "tree/lib/velmora");
  std::ofstream(staging / "update.archive") << "x";
  std::optional<FolderLock> unpacking = FolderLock::take(staging, FolderLock::Kind::exclusive);
  ASSERT_TRUE(unpacking);
  fs::last_write_time(staging, fs::file_time_type::clock::now() - std::chrono::minutes(2));

  const auto other = otherProgram("0.3.0", "idle", {"VELMORA_FAULT_EXCLUSIVE_NEEDS_WRITE=1"});
  EXPECT_TRUE(fs::is_regular_file(staging / "update.archive"));
  other->kill();

  unpacking.reset();
  fs::last_write_time(staging, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  const auto next = otherProgram("0.3.0", "idle", {"VELMORA_FAULT_EXCLUSIVE_NEEDS_WRITE=1"});
  EXPECT_FALSE(fs::exists(staging));
}

// A disk that fills up while the update unpacks is told as a disk without room for it, not as an
// update that failed the checks, whether no folder or file can be made any more or only nothing
// written into them; nothing is left of it.
TEST_F(UpdateEngineEndToEndTest, ADiskThatFillsUpWhileTheUpdateUnpacksIsToldAsNoRoom) {
  const std::string archive = makeArchive(programTree("0.4.0"));
  serveArchive("/v/velmora-0.4.0.tar.xz", archive);
  serveFeed({signedItem(key_, "0.4.0", server_.tlsUrl("/v/velmora-0.4.0.tar.xz"), archive)});
  for (const std::string full : {"VELMORA_FAULT_FULL_DISK=1", "VELMORA_FAULT_FULL_DISK=writes"}) {
    SCOPED_TRACE(full);
    const auto other = otherProgram("0.3.0", "check", {full});
    ASSERT_TRUE(spinUntil([&] { return other->reported("checked").has_value(); }, std::chrono::seconds(60)));
    EXPECT_EQ(other->reported("checked"),
              "checked found 0.4.0, error " + std::to_string(static_cast<int>(UpdateErrorCode::noRoom)));
    other->askToQuit();
    ASSERT_TRUE(spinUntil([&] { return other->reported("quit").has_value(); }, std::chrono::seconds(30)));
    EXPECT_EQ(other->reported("quit"), "quit unchanged");
    EXPECT_EQ(testing::installationNames(root_), (std::vector<std::string>{"0.3.0", "current"}));
  }
}

// As a program switches to the version it placed, another one makes "current" name a newer
// version without the installation's lock (where the file system keeps none, or by hand). The
// newer version stays in use, and the one this program placed goes.
TEST_F(UpdateEngineEndToEndTest, TheSwitchLeavesANewerVersionPutInUseMeanwhile) {
  testing::unpackedTree(root_ / "0.5.0", programTree("0.5.0"));
  const auto other = installsVersionFour({"VELMORA_FAULT_CURRENT_BECOMES=0.5.0"});
  EXPECT_EQ(other->reported("checked"), "checked found 0.4.0, ready 0.4.0");
  // The next start runs the version in use, which is newer than the one placed.
  EXPECT_EQ(other->reported("quit"), "quit installed");
  EXPECT_EQ(fs::read_symlink(root_ / "current"), "0.5.0");
  EXPECT_TRUE(holdsWhatTheLauncherStarts(root_ / "current"));
  EXPECT_FALSE(fs::exists(root_ / "0.4.0"));
  EXPECT_FALSE(fs::exists(root_ / "0.3.0"));
}

// A build without an update key still holds the folder it runs from, so that neither another
// program nor the installer removes it while it runs; and it sweeps what ended programs left.
TEST_F(UpdateEngineEndToEndTest, ABuildWithoutAKeyHoldsTheFolderItRunsFrom) {
  fs::create_directories(root_ / "0.2.0/lib/velmora");
  makeUpdater(Trust::testServer, Key::none);
  EXPECT_FALSE(FolderLock::take(root_ / "0.3.0", FolderLock::Kind::exclusive));
  EXPECT_EQ(errno, EWOULDBLOCK);
  EXPECT_FALSE(fs::exists(root_ / "0.2.0"));
  updater_.reset();
  EXPECT_TRUE(FolderLock::take(root_ / "0.3.0", FolderLock::Kind::exclusive));
}

}  // namespace
}  // namespace velmora::updates
