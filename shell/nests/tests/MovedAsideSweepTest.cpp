#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/nests/FolderLoginStores.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/FileContents.hpp"
#include "shell/storage/tests/ToldFailures.hpp"

// The launch sweep against the real store and the login stores on disk, after a launch that had
// to start a new database: the separate Nests' logins of the old database stay, beside it, and the
// two can be put back together.
namespace velmora::nests {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using velmora::testing::readFile;
using velmora::testing::writeFile;

constexpr const char* movedName = "velmora-unreadable-2026-01-02-030405.db";
constexpr const char* otherKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

class ForgettingSessions final : public LoginSessions {
 public:
  void forgetSession(const LoginGroup&) override {}
};

class MovedAsideSweepTest : public ::testing::Test {
 protected:
  fs::path folder() const { return data_ / "velmora"; }
  fs::path websiteData() const { return folder() / "website-data"; }
  fs::path aside() const { return folder() / "velmora-unreadable-2026-01-02-030405-website-data"; }

  // One launch as far as the Nests go: the store opened, the list loaded and the sweep run.
  struct Launch {
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Nests> nests;
  };
  Launch launch() {
    Launch run;
    StorageOpeningPlan plan{StorageLocation::file, dateFromMilliseconds(1'700'000'000'000), dateFromMilliseconds(0),
                            dateFromMilliseconds(0), data_.path().string()};
    run.storage = StorageOpening::open(plan, keyring_, [] { return std::string(movedName); });
    run.nests = std::make_unique<Nests>(*run.storage, told_.trouble, stores_, defaults_,
                                        [] { return dateFromMilliseconds(1'700'000'000'000); });
    base::runUntilDone(run.nests->load());
    EXPECT_TRUE(run.nests->sweepStarted());
    base::runUntilDone(run.nests->sweepLoginStores());
    return run;
  }
  static void end(Launch& run) {
    run.nests.reset();
    run.storage->close(10s);
  }

  std::optional<Uuid> separateGroup(const Nests& nests) {
    for (const Nest& nest : nests.list())
      if (nest.name == "Work") return nest.group.separateId();
    return std::nullopt;
  }

  base::testing::TemporaryFolder data_;
  settings::Settings defaults_{data_ / "settings.ini"};
  velmora::testing::ToldFailures told_;
  std::shared_ptr<velmora::testing::FakeKeyring> keyring_ = std::make_shared<velmora::testing::FakeKeyring>();
  ForgettingSessions sessions_;
  FolderLoginStores stores_{WebsiteDataKeeping::onDisk, WebsiteDataFolders({websiteData()}), sessions_};
  log::LogRecorder log_;
};

TEST_F(MovedAsideSweepTest, TheOldDatabasesLoginStoresOutliveTheSweepAndComeBackWithIt) {
  for (const char* cause : {"no key", "another key"}) {
    SCOPED_TRACE(cause);
    fs::remove_all(folder());
    keyring_->item.reset();

    // A Nest with separate logins and its store on disk.
    Launch first = launch();
    auto work = base::runUntilDone(first.nests->add("Work", NestLoginsChoice::separate));
    ASSERT_TRUE(work);
    std::optional<Uuid> group = work->group.separateId();
    ASSERT_TRUE(group);
    fs::create_directories(websiteData() / group->text() / "cache");
    writeFile(websiteData() / group->text() / "cookies.sqlite", "the Work Nest's logins");
    end(first);
    const std::string key = *keyring_->item;

    // The next launch cannot read the database: it moves it aside and starts a new one, whose
    // sweep finds no group that names the store.
    if (std::string_view(cause) == "no key") keyring_->item.reset();
    if (std::string_view(cause) == "another key") keyring_->item = otherKey;
    Launch second = launch();
    EXPECT_FALSE(separateGroup(*second.nests));
    EXPECT_FALSE(fs::exists(websiteData() / group->text()));
    EXPECT_EQ(readFile(aside() / group->text() / "cookies.sqlite"), "the Work Nest's logins");
    end(second);

    // Putting both back: the database, its key and the stores beside it.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(folder() / (std::string("velmora.db") + suffix));
    for (const char* suffix : {"-wal", "-shm", ""}) {
      const fs::path from = folder() / (std::string(movedName) + suffix);
      if (fs::exists(from)) fs::rename(from, folder() / (std::string("velmora.db") + suffix));
    }
    fs::rename(aside() / group->text(), websiteData() / group->text());
    keyring_->item = key;
    Launch restored = launch();
    EXPECT_EQ(separateGroup(*restored.nests), group);
    EXPECT_EQ(readFile(websiteData() / group->text() / "cookies.sqlite"), "the Work Nest's logins");
    end(restored);
  }
}

}  // namespace
}  // namespace velmora::nests
