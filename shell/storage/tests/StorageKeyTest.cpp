/*
 * Checks how the database key is made, read from the keyring and saved to it, with a FakeKeyring
 * whose item and errors are set by the test. A read has three outcomes that callers must keep
 * apart: an error, no key, and a key. Saving must not overwrite what the keyring holds, since a
 * lost key means a database that can't be opened again.
 */
#include <gtest/gtest.h>

#include "shell/storage/StorageKey.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"

namespace velmora {
namespace {

using testing::FakeKeyring;

TEST(StorageKeyTest, AnEmptyKeyringHoldsNoKeyAndThatIsNoError) {
  FakeKeyring keyring;
  // The answer has two layers: the outer one holds an error or a result, the inner one a key or
  // nothing.
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->has_value());
}

TEST(StorageKeyTest, ReadAnswersTheItemUnchecked) {
  FakeKeyring keyring;
  // The form of the key is not judged here; a malformed one is read like a good one and must be
  // refused later, when the database is opened.
  keyring.item = "not a key at all";
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read.has_value() && read->has_value());
  EXPECT_EQ((*read)->view(), "not a key at all");
}

TEST(StorageKeyTest, DataThatIsNotTextFailsWithTheDecodeStatusAndStays) {
  FakeKeyring keyring;
  // The bytes 0xff and 0xfe never occur in UTF-8. The length is 2 bytes plus the 4 of " key", so
  // 6.
  keyring.item = std::string("\xff\xfe key", 6);
  auto read = StorageKey(keyring).read();
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().status, KeyringError::decodeStatus);
  EXPECT_EQ(keyring.adds, 0);
  EXPECT_EQ(*keyring.item, std::string("\xff\xfe key", 6));
}

TEST(StorageKeyTest, ALockedKeyringIsAnErrorNeverNoKey) {
  FakeKeyring keyring;
  keyring.findError = KeyringError::locked();
  auto read = StorageKey(keyring).read();
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(), KeyringError::locked());
}

TEST(StorageKeyTest, KeysAre64LowerCaseHexDigitsAndDiffer) {
  auto first = StorageKey::make();
  auto second = StorageKey::make();
  ASSERT_TRUE(first && second);
  // 64 hex digits carry 32 bytes.
  for (const auto* key : {&*first, &*second}) {
    ASSERT_EQ(key->size(), 64u);
    for (char c : key->view()) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << c;
  }
  EXPECT_NE(first->view(), second->view());
}

TEST(StorageKeyTest, SaveStoresTheKeyText) {
  FakeKeyring keyring;
  auto key = StorageKey::make();
  ASSERT_TRUE(key);
  ASSERT_TRUE(StorageKey(keyring).save(*key));
  EXPECT_EQ(*keyring.item, key->view());
  auto read = StorageKey(keyring).read();
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->view(), key->view());
}

TEST(StorageKeyTest, SaveNeverReplacesAnExistingItem) {
  FakeKeyring keyring;
  keyring.item = "the key that opens the database";
  // Well formed, so the refusal can only come from the item already there.
  SecretText other("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
  auto saved = StorageKey(keyring).save(other);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().status, KeyringError::duplicateStatus);
  EXPECT_EQ(keyring.adds, 0);
  EXPECT_EQ(*keyring.item, "the key that opens the database");
}

TEST(StorageKeyTest, SaveOnALockedKeyringAddsNothing) {
  FakeKeyring keyring;
  // The error is set on the search, not on the add, so this fails only if saving looks into the
  // keyring first.
  keyring.findError = KeyringError::locked();
  auto saved = StorageKey(keyring).save(SecretText("abc"));
  ASSERT_FALSE(saved);
  EXPECT_EQ(keyring.adds, 0);
}

TEST(StorageKeyTest, ErrorTextNamesTheStatusAndMessage) {
  EXPECT_EQ((KeyringError{-25308, "the keyring is locked"}.text()), "keyring error -25308 (the keyring is locked)");
  // An empty message is replaced by "unknown", so the brackets are not left empty.
  EXPECT_EQ((KeyringError{4, ""}.text()), "keyring error 4 (unknown)");
}

}  // namespace
}  // namespace velmora
