#pragma once

#include <expected>
#include <optional>
#include <string_view>

#include "shell/storage/KeyringError.hpp"
#include "shell/storage/SecretText.hpp"

typedef struct _GCancellable GCancellable;

namespace velmora {

// The one keyring item that holds the database key. The real one talks to the Secret Service;
// unit tests use an in-memory fake.
class KeyringAccess {
 public:
  virtual ~KeyringAccess() = default;

  // Both calls may block for long (an unlock prompt waits for the user); cancelling `cancellable`
  // (which may be null) makes them give up with an error.

  // The item's data, or nothing when the keyring has no such item. Locked items are found too and
  // unlocked through the keyring's own prompt; a keyring that is locked and stays locked is an
  // error, never "no item": a missing key makes the opening start a new database.
  virtual std::expected<std::optional<SecretText>, KeyringError> find(GCancellable* cancellable) = 0;

  // Adds the item with the given data. An item that exists already is never replaced; callers look
  // first, so that no second item is made either.
  virtual std::expected<void, KeyringError> add(std::string_view data, GCancellable* cancellable) = 0;
};

}  // namespace velmora
