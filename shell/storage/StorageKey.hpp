#pragma once

#include <expected>
#include <optional>

#include "shell/storage/KeyringAccess.hpp"
#include "shell/storage/KeyringError.hpp"
#include "shell/storage/SecretText.hpp"

namespace velmora {

// Reads, makes and saves the database key: 32 random bytes written as 64 lower-case hex digits,
// kept as the text of one keyring item. Runs on the storage queue only; the key is never logged.
class StorageKey {
 public:
  // Cancelling `cancellable` (which may be null) makes a keyring call that still waits give up.
  explicit StorageKey(KeyringAccess& keyring, GCancellable* cancellable = nullptr)
      : keyring_(keyring), cancellable_(cancellable) {}

  // The key text as the item holds it (unchecked: the store checks the form when it opens), or
  // nothing when there is no item. Data that is not UTF-8 fails with the decode status.
  std::expected<std::optional<SecretText>, KeyringError> read();

  // A new key from the system's random source.
  static std::expected<SecretText, KeyringError> make();

  // Saves the key as the item's data. Fails with the duplicate status when an item exists already:
  // an existing key is never replaced.
  std::expected<void, KeyringError> save(const SecretText& key);

 private:
  KeyringAccess& keyring_;
  GCancellable* cancellable_;
};

}  // namespace velmora
