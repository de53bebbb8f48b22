/*
 * Checks that a feed item and its archive match an Ed25519 signature, using libsodium. The archive
 * is hashed piece by piece, its hex digest joins the item's fields in one text, and the signature
 * is verified over that text.
 */
#include "shell/updates/engine/UpdateSignature.hpp"

#include <fmt/format.h>
#include <glib.h>
#include <sodium.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace velmora::updates {
namespace {

void needSodium() {
  // sodium_init returns 1 when it has already run, so repeated calls pass.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

}  // namespace

std::optional<UpdateKey> updateKeyFromBase64(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  gsize size = 0;
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(copy.c_str(), &size), &g_free);
  // GLib skips characters outside the base64 alphabet instead of failing, so only the decoded size
  // shows a bad key; it also bounds the copy below.
  if (!bytes || size != crypto_sign_PUBLICKEYBYTES) return std::nullopt;
  UpdateKey key{};
  std::memcpy(key.data(), bytes.get(), key.size());
  return key;
}

std::string signedMessage(const UpdateItem& item, std::string_view archiveSha256) {
  // The signature covers these exact bytes: changing a label, the order or a line end invalidates
  // every existing signature.
  return fmt::format("velmora-update-1\nversion: {}\ndisplay: {}\nurl: {}\nlength: {}\nsha256: {}\n", item.buildVersion,
                     item.displayVersion, item.archiveUrl, item.length, archiveSha256);
}

bool signatureHolds(const UpdateItem& item, std::string_view archiveSha256, const UpdateKey& key) {
  needSodium();
  // libsodium reads 64 bytes here without being told a length, so any other size must stop first.
  if (item.signature.size() != crypto_sign_BYTES) return false;
  const std::string message = signedMessage(item, archiveSha256);
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(item.signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key.data()) == 0;
}

ArchiveHash::ArchiveHash() {
  needSodium();
  crypto_hash_sha256_init(&state_);
}

void ArchiveHash::add(std::span<const unsigned char> bytes) {
  crypto_hash_sha256_update(&state_, bytes.data(), bytes.size());
}

std::string ArchiveHash::finish() {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state_, digest.data());
  std::string hex;
  for (unsigned char byte : digest) hex += fmt::format("{:02x}", byte);
  return hex;
}

}  // namespace velmora::updates
