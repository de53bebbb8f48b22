#pragma once

#include <optional>
#include <string>

#include "shell/storage/KeyringAccess.hpp"

namespace velmora::testing {

// An in-memory keyring holding at most the one item. `lockedError` makes every call fail as a
// keyring that stays locked would; `findError`/`addError` make just that call fail.
class FakeKeyring : public KeyringAccess {
 public:
  std::optional<std::string> item;
  std::optional<KeyringError> findError;
  std::optional<KeyringError> addError;
  int finds = 0;
  int adds = 0;

  std::expected<std::optional<SecretText>, KeyringError> find(GCancellable*) override {
    ++finds;
    if (findError) return std::unexpected(*findError);
    if (!item) return std::optional<SecretText>{};
    return std::optional<SecretText>(SecretText(*item));
  }

  std::expected<void, KeyringError> add(std::string_view data, GCancellable*) override {
    ++adds;
    if (addError) return std::unexpected(*addError);
    item = std::string(data);
    return {};
  }
};

}  // namespace velmora::testing
