#pragma once

#include <sodium/crypto_hash_sha256.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/updates/engine/UpdateItem.hpp"

namespace velmora::updates {

// An Ed25519 public key, 32 bytes.
using UpdateKey = std::array<unsigned char, 32>;

// The key from its base64 text; none unless it decodes to exactly 32 bytes.
std::optional<UpdateKey> updateKeyFromBase64(std::string_view text);

// What the release tool signs for one feed item: the versions, the archive's address and length,
// and the archive's SHA-256, one per line:
//
//   velmora-update-1
//   version: 0.2.0
//   display: 0.2
//   url: https://…/velmora-0.2.0.tar.xz
//   length: 123456
//   sha256: (64 lower-case hex digits)
//
// So an archive signed for one version can never be offered as another, nor under another length.
std::string signedMessage(const UpdateItem& item, std::string_view archiveSha256);

// Whether the item's signature holds for the item and an archive with that SHA-256.
bool signatureHolds(const UpdateItem& item, std::string_view archiveSha256, const UpdateKey& key);

// The SHA-256 of an archive, fed piece by piece as it arrives.
class ArchiveHash {
 public:
  ArchiveHash();
  void add(std::span<const unsigned char> bytes);
  // Lower-case hex; the hash cannot be fed afterwards.
  std::string finish();

 private:
  crypto_hash_sha256_state state_{};
};

}  // namespace velmora::updates
