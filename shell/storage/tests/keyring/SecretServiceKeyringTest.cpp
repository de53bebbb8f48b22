/*
 * Checks StorageKey over SecretServiceKeyring against a private Secret Service: saving, reading
 * back, and the ways a read can fail. Each test begins with a fresh service and an item name of
 * its own, and every read goes through a newly made StorageKey, so a value has to come from the
 * service and not from the object that saved it. Two answers are kept apart throughout: a read
 * that succeeds without a value means no key is stored, while a read that fails means the question
 * could not be answered.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "shell/base/GlibPtr.hpp"
#include "shell/storage/SecretServiceKeyring.hpp"
#include "shell/storage/StorageKey.hpp"
#include "shell/storage/tests/keyring/KeyringTestService.hpp"

namespace velmora {
namespace {

class SecretServiceKeyringTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a service
  // that is not there.
  void SetUp() override {
    ASSERT_TRUE(testing::keyringTestService().startAfresh()) << "the private Secret Service did not start";
  }
  // Drops libsecret's shared service proxy, so the next test connects anew instead of reusing one
  // made for the service before it.
  void TearDown() override { secret_service_disconnect(); }
};

TEST_F(SecretServiceKeyringTest, AMissingItemReadsAsNoKey) {
  SecretServiceKeyring keyring("org.velmora.Test.missing");
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_FALSE(read->has_value());
}

TEST_F(SecretServiceKeyringTest, StoresAndReadsTheKeyOnce) {
  SecretServiceKeyring keyring("org.velmora.Test.storage");
  StorageKey storageKey(keyring);
  auto key = StorageKey::make();
  ASSERT_TRUE(key);
  auto saved = storageKey.save(*key);
  ASSERT_TRUE(saved) << saved.error().text();

  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read && read->has_value());
  EXPECT_EQ((*read)->view(), key->view());

  // A second save finds the item and adds no duplicate; the stored key stays.
  auto other = StorageKey::make();
  auto again = storageKey.save(*other);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().status, KeyringError::duplicateStatus);
  auto still = StorageKey(keyring).read();
  ASSERT_TRUE(still && still->has_value());
  EXPECT_EQ((*still)->view(), key->view());
}

TEST_F(SecretServiceKeyringTest, DataThatIsNotTextIsAnError) {
  SecretServiceKeyring keyring("org.velmora.Test.binary");
  // The bytes 0xff and 0xfe never occur in UTF-8, so the item is found but can't be decoded as
  // text.
  ASSERT_TRUE(keyring.add(std::string_view("\xff\xfe\x01", 3), nullptr));
  auto read = StorageKey(keyring).read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().status, KeyringError::decodeStatus);
}

TEST_F(SecretServiceKeyringTest, ACancelledSearchGivesUpWithAnErrorNeverNoKey) {
  SecretServiceKeyring keyring("org.velmora.Test.cancelled");
  ASSERT_TRUE(StorageKey(keyring).save(SecretText("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")));
  base::GObjectPtr<GCancellable> closing(g_cancellable_new());
  // Cancelled before the read begins, so the result doesn't depend on timing. The key was saved
  // without this cancellable, so "no key" would be a wrong answer here.
  g_cancellable_cancel(closing.get());
  auto read = StorageKey(keyring, closing.get()).read();
  ASSERT_FALSE(read) << "a cancelled search read as " << (read->has_value() ? "a key" : "no key");
  EXPECT_EQ(read.error().status, G_IO_ERROR_CANCELLED);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Locks every collection of the service, as a keyring locked after login would be.
bool lockAll() {
  // The collections have to be loaded with the service; without the flag the list fetched below
  // would be empty.
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
  if (service == nullptr) return false;
  GList* collections = secret_service_get_collections(service);
  GList* locked = nullptr;
  gint count = secret_service_lock_sync(service, collections, nullptr, &locked, nullptr);
  g_list_free_full(collections, g_object_unref);
  g_list_free_full(locked, g_object_unref);
  g_object_unref(service);
  // Locking nothing counts as failure, so the test stops there instead of reading from a keyring
  // that is still open.
  return count > 0;
}

TEST_F(SecretServiceKeyringTest, ALockedKeyringThatStaysLockedIsAnErrorNeverNoKey) {
  SecretServiceKeyring keyring("org.velmora.Test.locked");
  ASSERT_TRUE(StorageKey(keyring).save(SecretText("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef")));
  ASSERT_TRUE(lockAll());
  // No prompt can be shown here, so the unlock fails and the read must say so.
  auto read = StorageKey(keyring).read();
  ASSERT_FALSE(read) << "a locked item read as " << (read->has_value() ? "a key" : "no key");
  // Saving has to fail as well; the reason is left open, so no status is compared.
  auto saved = StorageKey(keyring).save(SecretText("another"));
  EXPECT_FALSE(saved);
}

}  // namespace
}  // namespace velmora
