#include "shell/storage/SecretServiceKeyring.hpp"

#include <libsecret/secret.h>

#include <memory>

#include "shell/base/GlibPtr.hpp"

namespace velmora {

namespace {

const SecretSchema* databaseKeySchema() {
  static const SecretSchema schema = {
      "org.velmora.DatabaseKey",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
  };
  return &schema;
}

struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct ItemListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

using ErrorPtr = base::GErrorPtr;
using ServicePtr = base::GObjectPtr<SecretService>;
using TablePtr = std::unique_ptr<GHashTable, TableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

KeyringError fromGError(const GError* error) {
  if (error == nullptr) return KeyringError{-1, ""};
  return KeyringError{error->code, error->message != nullptr ? error->message : ""};
}

std::expected<ServicePtr, KeyringError> connect(GCancellable* cancellable) {
  GError* raw = nullptr;
  ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &raw));
  ErrorPtr error(raw);
  if (!service) return std::unexpected(fromGError(error.get()));
  return service;
}

TablePtr attributesFor(const std::string& service) {
  return TablePtr(secret_attributes_build(databaseKeySchema(), "service", service.c_str(), "account",
                                          SecretServiceKeyring::account, nullptr));
}

}  // namespace

std::expected<std::optional<SecretText>, KeyringError> SecretServiceKeyring::find(GCancellable* cancellable) {
  auto service = connect(cancellable);
  if (!service) return std::unexpected(service.error());
  TablePtr attributes = attributesFor(service_);

  // Locked items are asked for too and unlocked where the service can: an item that stays locked
  // is an error here, so a locked keyring never reads as a missing key.
  GError* raw = nullptr;
  auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
  ItemList items(
      secret_service_search_sync(service->get(), databaseKeySchema(), attributes.get(), flags, cancellable, &raw));
  ErrorPtr error(raw);
  if (error) return std::unexpected(fromGError(error.get()));
  if (!items) return std::optional<SecretText>{};

  auto* item = static_cast<SecretItem*>(items.get()->data);
  if (secret_item_get_locked(item)) return std::unexpected(KeyringError::locked());
  ValuePtr value(secret_item_get_secret(item));
  if (!value) {
    GError* loadRaw = nullptr;
    if (!secret_item_load_secret_sync(item, cancellable, &loadRaw)) {
      ErrorPtr loadError(loadRaw);
      return std::unexpected(fromGError(loadError.get()));
    }
    value.reset(secret_item_get_secret(item));
  }
  if (!value) return std::unexpected(KeyringError::decode());
  gsize length = 0;
  const gchar* data = secret_value_get(value.get(), &length);
  if (data == nullptr) return std::unexpected(KeyringError::decode());
  return std::optional<SecretText>(SecretText(std::string_view(data, length)));
}

std::expected<void, KeyringError> SecretServiceKeyring::add(std::string_view data, GCancellable* cancellable) {
  auto service = connect(cancellable);
  if (!service) return std::unexpected(service.error());
  TablePtr attributes = attributesFor(service_);
  ValuePtr value(secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain"));
  GError* raw = nullptr;
  gboolean stored = secret_service_store_sync(service->get(), databaseKeySchema(), attributes.get(),
                                              SECRET_COLLECTION_DEFAULT, label, value.get(), cancellable, &raw);
  ErrorPtr error(raw);
  if (!stored) return std::unexpected(fromGError(error.get()));
  return {};
}

}  // namespace velmora
