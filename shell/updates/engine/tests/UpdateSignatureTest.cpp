/*
 * Signs one update item with a key pair made for the run, then checks that the signature stops
 * holding once the item, the archive's hash or the public key differs.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include "shell/updates/engine/UpdateSignature.hpp"

namespace velmora::updates {
namespace {

TEST(UpdateSignatureTest, HoldsOnlyForTheSignedItemAndArchive) {
  // Must come before any other sodium call; it answers 1 when already initialised, so only a
  // negative result is a failure.
  ASSERT_GE(sodium_init(), 0);
  UpdateKey key{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
  crypto_sign_keypair(key.data(), secret.data());
  UpdateItem item{
      .buildVersion = "0.4.0", .displayVersion = "0.4", .archiveUrl = "https://dl.velmora.app/a", .length = 10};
  ArchiveHash hash;
  const std::string archive = "0123456789";
  hash.add(std::span(reinterpret_cast<const unsigned char*>(archive.data()), archive.size()));
  const std::string sha = hash.finish();
  // Pins the hash as lowercase hex, the form that goes into the signed message.
  EXPECT_EQ(sha, "84d89877f0d4041efb6bf91a16f0248f2fd573e6af05c19f96bedb9f882f7882");
  const std::string message = signedMessage(item, sha);
  // Sized first, since sodium writes all 64 bytes straight into the string's buffer.
  item.signature.resize(crypto_sign_BYTES);
  crypto_sign_detached(reinterpret_cast<unsigned char*>(item.signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(), secret.data());
  EXPECT_TRUE(signatureHolds(item, sha, key));

  struct Case {
    const char* name;
    void (*change)(UpdateItem&);
  };
  const Case cases[] = {
      {"another version", [](UpdateItem& i) { i.buildVersion = "0.5.0"; }},
      {"another display version", [](UpdateItem& i) { i.displayVersion = "0.5"; }},
      {"another address", [](UpdateItem& i) { i.archiveUrl = "https://dl.velmora.app/b"; }},
      {"another length", [](UpdateItem& i) { i.length = 11; }},
      {"a changed signature", [](UpdateItem& i) { i.signature[3] ^= 1; }},
      {"a short signature", [](UpdateItem& i) { i.signature.pop_back(); }},
  };
  for (const Case& c : cases) {
    // A fresh copy per case, so each refusal comes from one change alone.
    UpdateItem changed = item;
    c.change(changed);
    EXPECT_FALSE(signatureHolds(changed, sha, key)) << c.name;
  }
  std::string otherSha = sha;
  // The hash starts with '8', so this really alters it.
  otherSha[0] = '9';
  EXPECT_FALSE(signatureHolds(item, otherSha, key));
  UpdateKey other = key;
  other[0] ^= 1;
  EXPECT_FALSE(signatureHolds(item, sha, other));
}

TEST(UpdateSignatureTest, KeysFromTheBuild) {
  EXPECT_FALSE(updateKeyFromBase64(""));
  EXPECT_FALSE(updateKeyFromBase64("c2hvcnQ="));
  // 44 characters with one pad make 33 - 1 = 32 bytes, an Ed25519 public key's size; the 8
  // characters above make only 5.
  EXPECT_TRUE(updateKeyFromBase64("o3xcFumt1RX+giIqObiHRI3pqbCqMw6F5g4njanFPhI="));
}

}  // namespace
}  // namespace velmora::updates
