#pragma once

#include <string>

#include "shell/storage/KeyringAccess.hpp"

namespace velmora {

// The database key's item in the user's keyring through the Secret Service (libsecret): schema
// "org.velmora.DatabaseKey", attributes service (the application id followed by ".storage") and
// account ("velmora.db"), kept in the default collection. Each call blocks on the service, so it
// runs on the storage queue only.
class SecretServiceKeyring : public KeyringAccess {
 public:
  static constexpr const char* defaultService = "org.velmora.Velmora.storage";
  static constexpr const char* account = "velmora.db";
  static constexpr const char* label = "Velmora storage key";

  explicit SecretServiceKeyring(std::string service = defaultService) : service_(std::move(service)) {}

  std::expected<std::optional<SecretText>, KeyringError> find(GCancellable* cancellable) override;
  std::expected<void, KeyringError> add(std::string_view data, GCancellable* cancellable) override;

 private:
  std::string service_;
};

}  // namespace velmora
