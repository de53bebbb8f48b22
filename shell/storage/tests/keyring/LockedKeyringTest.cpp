#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/storage/SecretServiceKeyring.hpp"
#include "shell/storage/StorageKey.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FileContents.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"
#include "shell/storage/tests/keyring/KeyringTestService.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/PrompterStandIn.hpp"

// A login keyring that is still locked when the program starts, as on a desktop whose login does
// not unlock it: the key's item is found all the same, unlocked through the desktop's prompt, and
// never replaced when the keyring stays locked.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using base::testing::TemporaryFolder;
using testing::readFile;
using testing::run;
using testsupport::PrivateSecretService;
using testsupport::PrompterStandIn;

constexpr const char* service = "org.velmora.Test.locked-at-start";
constexpr const char* firstKey = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// How a prompt for the keyring's password ends.
enum class PromptEnd { answered, dismissed, neverShown };

class LockedKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // service.
    ASSERT_TRUE(testing::keyringTestService().startAfresh()) << "the private Secret Service did not start";
  }
  // libsecret keeps one service proxy for the whole process, so it is dropped here, or the next
  // test would start with the proxy of this one.
  void TearDown() override { secret_service_disconnect(); }

  // Restarts the daemon over the same keyring files, locked; its prompts go to the stand-in, or,
  // for a prompt that is never shown, to a prompter that is not there.
  void restartLocked(PromptEnd end) {
    // The cached proxy belongs to the daemon about to be replaced. The next libsecret call has to
    // connect anew to meet the locked one.
    secret_service_disconnect();
    ASSERT_TRUE(testing::keyringTestService().restartLocked(
        end == PromptEnd::neverShown ? std::string("org.velmora.Test.NoPrompter") : prompter_.name()));
    if (end == PromptEnd::answered) prompter_.answerPassword(PrivateSecretService::password);
    if (end == PromptEnd::dismissed) prompter_.dismissPassword();
  }

  // Every item with the key's attributes as the next desktop session finds them: the daemon
  // started anew, locked, and unlocked through the prompt with the password. Their data.
  std::multiset<std::string> itemsAfterUnlocking() {
    // The restart also proves that the items were written to the keyring's files and were not just
    // held in the daemon's memory. It leaves the keyring unlocked afterwards, so a test that needs
    // it locked must call restartLocked again.
    restartLocked(PromptEnd::answered);
    SecretService* secrets = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
    EXPECT_NE(secrets, nullptr);
    // The table has no free functions: it only borrows the constant strings put into it.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(SecretServiceKeyring::account));
    // Without SECRET_SEARCH_ALL only the first match would come back and a second key would go
    // unseen. UNLOCK is what raises the prompt, and LOAD_SECRETS fetches the data along with the
    // items.
    auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
    GList* items = secret_service_search_sync(secrets, nullptr, attributes, flags, nullptr, nullptr);
    // A multiset, so that two items with the same data count as two.
    std::multiset<std::string> found;
    for (GList* it = items; it != nullptr; it = it->next) {
      auto* item = static_cast<SecretItem*>(it->data);
      EXPECT_FALSE(secret_item_get_locked(item));
      SecretValue* value = secret_item_get_secret(item);
      // An item without data still gets an entry, so it makes the comparison fail instead of
      // vanishing from it.
      found.insert(value != nullptr ? secret_value_get_text(value) : "<no data>");
      if (value != nullptr) secret_value_unref(value);
    }
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(secrets);
    EXPECT_FALSE(prompter_.expecting()) << "the keyring was not locked";
    return found;
  }

  PrompterStandIn prompter_;
};

TEST_F(LockedKeyringTest, TheItemOfAKeyringLockedSinceLoginIsUnlockedThroughThePromptAndRead) {
  SecretServiceKeyring keyring(service);
  ASSERT_TRUE(StorageKey(keyring).save(SecretText(firstKey)));
  restartLocked(PromptEnd::answered);

  // A read ends in one of three ways: an error, success with no key, or success with a key. Taking
  // a locked item for "no key" would invite the caller to make a new one, hence the separate
  // checks.
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read) << read.error().text();
  ASSERT_TRUE(read->has_value()) << "the locked item read as no key";
  EXPECT_EQ((*read)->view(), firstKey);
  EXPECT_FALSE(prompter_.expecting()) << "the keyring was never asked to unlock";
  EXPECT_EQ(itemsAfterUnlocking(), std::multiset<std::string>{firstKey});
}

TEST_F(LockedKeyringTest, AKeyringThatStaysLockedIsAnErrorAndItsItemIsNeverReplaced) {
  for (PromptEnd end : {PromptEnd::dismissed, PromptEnd::neverShown}) {
    SCOPED_TRACE(end == PromptEnd::dismissed ? "prompt dismissed" : "no prompt can be shown");
    SecretServiceKeyring keyring(service);
    // The key is saved on the first pass only. The second pass works on the same keyring, which
    // itemsAfterUnlocking left unlocked with the item in it, so it also shows that the first pass
    // did no harm.
    if (end == PromptEnd::dismissed) {
      ASSERT_TRUE(StorageKey(keyring).save(SecretText(firstKey)));
    }
    restartLocked(end);

    auto read = StorageKey(keyring).read();
    ASSERT_FALSE(read) << "a locked item read as " << (read->has_value() ? "a key" : "no key");
    EXPECT_EQ(read.error().status, KeyringError::lockedStatus) << read.error().text();
    // The read used up the first dismissal, and the save raises a prompt of its own.
    if (end == PromptEnd::dismissed) prompter_.dismissPassword();
    // The key offered differs from the stored one, so a save that got through would show in the
    // items listed below.
    EXPECT_FALSE(StorageKey(keyring).save(SecretText(std::string(64, 'a'))));
    EXPECT_FALSE(prompter_.expecting());
    EXPECT_EQ(itemsAfterUnlocking(), std::multiset<std::string>{firstKey});
  }
}

TEST_F(LockedKeyringTest, AnEmptyKeyringLockedSinceLoginReadsAsNoKeyOnlyOnceUnlocked) {
  SecretServiceKeyring keyring(service);
  // Nothing has been saved, yet a locked keyring cannot tell that it is empty, so the answer must
  // be an error and not "no key".
  restartLocked(PromptEnd::dismissed);
  auto refused = StorageKey(keyring).read();
  ASSERT_FALSE(refused) << "a locked keyring read as " << (refused->has_value() ? "a key" : "no key");
  EXPECT_EQ(refused.error().status, KeyringError::lockedStatus);

  restartLocked(PromptEnd::answered);
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_FALSE(read->has_value());
  EXPECT_FALSE(prompter_.expecting()) << "the keyring was never asked to unlock";
  EXPECT_TRUE(StorageKey(keyring).save(SecretText(firstKey)));
}

TEST_F(LockedKeyringTest, AnAddedKeyNeverReplacesAnItemThatIsThere) {
  SecretServiceKeyring keyring(service);
  ASSERT_TRUE(keyring.add(firstKey, nullptr));
  // Both calls use the same service name, and the two different values let the result show that
  // the second item stands beside the first.
  ASSERT_TRUE(keyring.add(std::string(64, 'b'), nullptr));
  EXPECT_EQ(itemsAfterUnlocking(), (std::multiset<std::string>{firstKey, std::string(64, 'b')}));
}

// The launch's opening of the store, with the real keyring and database.
class LockedKeyringOpeningTest : public LockedKeyringTest {
 protected:
  std::filesystem::path folder() const { return data_.path() / "velmora"; }
  std::filesystem::path database() const { return folder() / "velmora.db"; }

  std::unique_ptr<Storage> launch() {
    StorageOpeningPlan plan{StorageLocation::file, testing::at(1'700'000'000'000), testing::at(0), testing::at(0),
                            data_.path().string()};
    auto storage = StorageOpening::open(plan, std::make_shared<SecretServiceKeyring>(service));
    // The opening is the first item on the storage's queue, so once this later call is answered
    // the opening has ended, well or badly, and isOpen() can be checked.
    run(storage->loginGroupIds());
    return storage;
  }

  // The first launch, with the keyring unlocked: a key, a database and one visit in it.
  void firstLaunch() {
    auto first = launch();
    ASSERT_TRUE(first->isOpen());
    first->recordVisit("https://example.org/", testing::at(1'700'000'000'000), std::nullopt);
    first->close(10s);
  }

  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) names.push_back(entry.path().filename());
    // Directory iteration has no set order, so the names are sorted to let two listings be
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryFolder data_;
};

TEST_F(LockedKeyringOpeningTest, ALaunchUnlocksTheKeyringThroughThePromptAndOpensTheDatabaseWithItsData) {
  firstLaunch();
  // The launch made this key itself, so the test cannot know its value and keeps it to compare
  // with the end state.
  auto keys = itemsAfterUnlocking();
  ASSERT_EQ(keys.size(), 1u);
  auto entries = folderEntries();
  // Needed again because listing the items has just unlocked the keyring.
  restartLocked(PromptEnd::answered);

  log::LogRecorder recorder;
  auto second = launch();
  ASSERT_TRUE(second->isOpen());
  auto recent = run(second->recentPages());
  ASSERT_TRUE(recent) << recent.error().text();
  EXPECT_EQ(recent->size(), 1u) << "the visit of the first launch is gone";
  auto lines = testing::storageLines(recorder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("moved aside"), std::string::npos) << lines[0];
  second->close(10s);
  // The same names as before mean that no database was set aside and no new file was left behind.
  EXPECT_EQ(folderEntries(), entries);
  EXPECT_EQ(itemsAfterUnlocking(), keys);
}

TEST_F(LockedKeyringOpeningTest, ALaunchWhoseKeyringStaysLockedClosesStorageAndTouchesNothing) {
  firstLaunch();
  auto keys = itemsAfterUnlocking();
  ASSERT_EQ(keys.size(), 1u);
  for (PromptEnd end : {PromptEnd::dismissed, PromptEnd::neverShown}) {
    SCOPED_TRACE(end == PromptEnd::dismissed ? "prompt dismissed" : "no prompt can be shown");
    auto entries = folderEntries();
    // The bytes are taken before the launch, so that even a small write to the database by a
    // refused opening is noticed.
    std::string before = readFile(database());
    restartLocked(end);

    log::LogRecorder recorder;
    auto storage = launch();
    EXPECT_FALSE(storage->isOpen());
    // A call on a storage that did not open is still answered, with an error, and does not wait
    // for a store that never comes.
    auto recent = run(storage->recentPages());
    ASSERT_FALSE(recent);
    EXPECT_EQ(recent.error().text(), "storage is closed");
    auto lines = testing::storageLines(recorder);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 matches only at the start of the line, so this checks a prefix and
    // leaves the rest of the error text free.
    EXPECT_EQ(lines[0].rfind("storage: closed this launch: keyring error", 0), 0u) << lines[0];
    storage->close(10s);

    EXPECT_EQ(readFile(database()), before);
    EXPECT_EQ(folderEntries(), entries);
    EXPECT_EQ(itemsAfterUnlocking(), keys) << "a new key was made or the item replaced";
  }
}

}  // namespace
}  // namespace velmora
