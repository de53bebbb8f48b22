#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/nests/FolderLoginStores.hpp"
#include "shell/nests/tests/NestsFakes.hpp"

namespace velmora::nests {
namespace {

using fakes::uuid;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

class RecordingSessions final : public LoginSessions {
 public:
  void forgetSession(const LoginGroup& group) override { forgotten.push_back(group); }
  std::vector<LoginGroup> forgotten;
};

class LoginStoresTest : public ::testing::Test {
 protected:
  LoginStoresTest() : root_(fs::temp_directory_path() / ("login-stores-" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "outside");
  }
  ~LoginStoresTest() override {
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  fs::path data() const { return root_ / "data"; }
  // A group's folder with a cookie file and a nested cache, as the page hosting makes it.
  void makeStore(const fs::path& folder) {
    fs::create_directories(folder / "cache" / "deep");
    std::ofstream(folder / "cookies.sqlite") << "cookie";
    std::ofstream(folder / "cache" / "deep" / "entry") << "cached";
  }

  fs::path root_;
  log::LogRecorder log_;
  RecordingSessions sessions_;
};

// The sweep touches only real folders with canonical identifier names, follows no link, and removes
// only the folders of groups the store no longer has.
TEST_F(LoginStoresTest, SweepRemovesOnlyTheDeadGroupsFolder) {
  const Uuid live = uuid(1), dead = uuid(2), linked = uuid(3);
  makeStore(data() / live.text());
  makeStore(data() / dead.text());
  makeStore(root_ / "outside" / "victim");
  // A link named like a group, and a link inside a dead group's folder, both pointing outside.
  fs::create_directory_symlink(root_ / "outside" / "victim", data() / linked.text());
  fs::create_directory_symlink(root_ / "outside", data() / dead.text() / "escape");
  fs::create_directories(data() / "shared");
  fs::create_directories(data() / "not-a-uuid");
  fs::create_directories(data() / uuid(4).text().substr(0, 35));
  // Lower case is not the spelling this program makes.
  const std::string lower = "abcdef00-0000-4000-8000-000000000005";
  fs::create_directories(data() / lower);

  FolderLoginStores stores(WebsiteDataKeeping::onDisk, WebsiteDataFolders({data()}), sessions_);
  std::vector<Uuid> ids = base::runUntilDone(stores.storeIdentifiers());
  EXPECT_THAT(ids, ElementsAre(live, dead));
  base::runUntilDone(stores.sweep(ids, {live}));

  EXPECT_TRUE(fs::exists(data() / live.text() / "cookies.sqlite"));
  EXPECT_FALSE(fs::exists(data() / dead.text()));
  EXPECT_TRUE(fs::is_symlink(data() / linked.text()));
  EXPECT_TRUE(fs::exists(root_ / "outside" / "victim" / "cookies.sqlite"));
  EXPECT_TRUE(fs::exists(data() / "shared"));
  EXPECT_TRUE(fs::exists(data() / "not-a-uuid"));
  EXPECT_TRUE(fs::exists(data() / lower));
  EXPECT_THAT(sessions_.forgotten, ElementsAre(LoginGroup::separate(dead)));
  EXPECT_THAT(log_.messages("nests"), ElementsAre("sweep: 2 login stores, removed 1 of 1 no group names"));
}

TEST_F(LoginStoresTest, RemoveCoversEveryRootAndCountsAMissingStoreAsRemoved) {
  const fs::path cache = root_ / "cache";
  makeStore(data() / uuid(7).text());
  makeStore(cache / uuid(7).text());
  FolderLoginStores stores(WebsiteDataKeeping::onDisk, WebsiteDataFolders({data(), cache}), sessions_);
  base::runUntilDone(stores.remove({uuid(7), uuid(8)}));
  EXPECT_FALSE(fs::exists(data() / uuid(7).text()));
  EXPECT_FALSE(fs::exists(cache / uuid(7).text()));
  EXPECT_THAT(sessions_.forgotten, ElementsAre(LoginGroup::separate(uuid(7)), LoginGroup::separate(uuid(8))));
  EXPECT_THAT(log_.messages("nests"), ElementsAre("removed 2 of 2 login stores"));
}

// The engine may write a store's last records after letting it go: a removed store that comes back
// is removed once more a moment later.
TEST_F(LoginStoresTest, AStoreWrittenAgainAfterItsRemovalIsRemovedOnceMore) {
  makeStore(data() / uuid(7).text());
  makeStore(data() / uuid(8).text());
  FolderLoginStores stores(WebsiteDataKeeping::onDisk, WebsiteDataFolders({data()}), sessions_,
                           std::chrono::milliseconds(1), std::chrono::milliseconds(50));
  base::runUntilDone(stores.remove({uuid(7)}));
  ASSERT_FALSE(fs::exists(data() / uuid(7).text()));
  // Written back by the engine after the removal.
  makeStore(data() / uuid(7).text());
  // The look again comes 50 ms after the removal.
  base::runUntilDone([]() -> base::Task<void> { co_await base::sleepFor(std::chrono::milliseconds(200)); }());
  EXPECT_FALSE(fs::exists(data() / uuid(7).text()));
  // Another group's store is left as it is.
  EXPECT_TRUE(fs::exists(data() / uuid(8).text() / "cookies.sqlite"));
  EXPECT_THAT(log_.messages("nests"),
              ElementsAre("removed 1 of 1 login stores",
                          "removed 1 login stores again that were written after they were let go"));
}

// A root that cannot be opened as a folder fails every attempt, also for the superuser.
TEST_F(LoginStoresTest, AFailedRemovalIsLoggedOnceAfterItsLastAttempt) {
  std::ofstream(root_ / "not-a-folder") << "x";
  FolderLoginStores stores(WebsiteDataKeeping::onDisk, WebsiteDataFolders({root_ / "not-a-folder"}), sessions_,
                           std::chrono::milliseconds(1));
  for (Retrying retrying : {Retrying::yes, Retrying::no}) {
    log_.clear();
    EXPECT_FALSE(base::runUntilDone(stores.removeStore(uuid(9), retrying)));
    const auto lines = log_.messages("nests");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a login store wasn't removed: errno 20; the next launch's sweep removes it");
  }
  log_.clear();
  base::runUntilDone(stores.sweep({uuid(9)}, {}));
  EXPECT_EQ(log_.messages("nests").back(), "sweep: 1 login stores, removed 0 of 1 no group names");
}

TEST_F(LoginStoresTest, InMemoryOnlyForgetsSessions) {
  makeStore(data() / uuid(1).text());
  FolderLoginStores stores(WebsiteDataKeeping::inMemory, WebsiteDataFolders({data()}), sessions_);
  EXPECT_THAT(base::runUntilDone(stores.storeIdentifiers()), IsEmpty());
  base::runUntilDone(stores.remove({uuid(1), uuid(2), uuid(3)}));
  stores.forgetCachedStore(uuid(1));
  EXPECT_TRUE(fs::exists(data() / uuid(1).text()));
  EXPECT_EQ(sessions_.forgotten.size(), 3u);
  EXPECT_THAT(log_.messages("nests"), ElementsAre("forgot 3 login stores in memory"));
}

}  // namespace
}  // namespace velmora::nests
