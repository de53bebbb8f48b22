#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The one error of the database key's keyring item: a status code and the keyring's own message.
struct KeyringError {
  // The item holds data that is not UTF-8 text.
  static constexpr std::int32_t decodeStatus = -26275;
  // An item for the key exists already; the key is never saved twice.
  static constexpr std::int32_t duplicateStatus = -25299;
  // The keyring holding the item is locked and stayed locked (the unlock was refused or failed).
  static constexpr std::int32_t lockedStatus = -25308;

  std::int32_t status = 0;
  // The keyring's message for the status; empty when it gave none.
  std::string message;

  static KeyringError decode() { return {decodeStatus, "the item's data isn't UTF-8 text"}; }
  static KeyringError duplicate() { return {duplicateStatus, "the item already exists"}; }
  static KeyringError locked() { return {lockedStatus, "the keyring is locked"}; }

  // "keyring error N (message)", "unknown" standing in for a missing message.
  std::string text() const;

  friend bool operator==(const KeyringError&, const KeyringError&) = default;
};

}  // namespace velmora
