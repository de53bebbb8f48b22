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
using CollectionPtr = base::GObjectPtr<SecretCollection>;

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

// The items with the key's attributes, locked ones too; those the service can unlock (through the
// desktop's prompt) come back unlocked with their data loaded. The search leaves the schema's name
// out: a keyring that is still locked since login knows only the hashed attributes of its items,
// and an item whose schema name is asked for would not be found there at all.
std::expected<ItemList, KeyringError> searchItems(SecretService* service, GHashTable* attributes,
                                                  GCancellable* cancellable) {
  GError* raw = nullptr;
  auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
  ItemList items(secret_service_search_sync(service, nullptr, attributes, flags, cancellable, &raw));
  ErrorPtr error(raw);
  if (error) return std::unexpected(fromGError(error.get()));
  return items;
}

// The collection new items go to; none when the service has no default collection yet.
std::expected<CollectionPtr, KeyringError> defaultCollection(SecretService* service, GCancellable* cancellable) {
  GError* raw = nullptr;
  CollectionPtr collection(
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &raw));
  ErrorPtr error(raw);
  if (error) return std::unexpected(fromGError(error.get()));
  return collection;
}

// Unlocks the collection through the service's prompt where it is locked. A collection that stays
// locked (the prompt was dismissed, refused or could not be shown) is an error.
std::expected<void, KeyringError> unlockCollection(SecretService* service, SecretCollection* collection,
                                                   GCancellable* cancellable) {
  if (!secret_collection_get_locked(collection)) return {};
  GList objects{collection, nullptr, nullptr};
  GError* raw = nullptr;
  GList* unlocked = nullptr;
  // The count answers whether it worked: the collection's own locked flag is not refreshed on the
  // storage queue, which runs no main loop for the service's signals.
  gint count = secret_service_unlock_sync(service, &objects, cancellable, &unlocked, &raw);
  g_list_free_full(unlocked, g_object_unref);
  ErrorPtr error(raw);
  if (error) return std::unexpected(fromGError(error.get()));
  if (count < 1) return std::unexpected(KeyringError::locked());
  return {};
}

}  // namespace

std::expected<std::optional<SecretText>, KeyringError> SecretServiceKeyring::find(GCancellable* cancellable) {
  auto service = connect(cancellable);
  if (!service) return std::unexpected(service.error());
  TablePtr attributes = attributesFor(service_);

  auto items = searchItems(service->get(), attributes.get(), cancellable);
  if (!items) return std::unexpected(items.error());
  if (!*items) {
    // Some services show no items at all of a locked collection. Nothing found in a locked default
    // collection is not "no key" until the collection has been unlocked and searched again.
    auto collection = defaultCollection(service->get(), cancellable);
    if (!collection) return std::unexpected(collection.error());
    if (!*collection || !secret_collection_get_locked(collection->get())) return std::optional<SecretText>{};
    if (auto unlocked = unlockCollection(service->get(), collection->get(), cancellable); !unlocked)
      return std::unexpected(unlocked.error());
    items = searchItems(service->get(), attributes.get(), cancellable);
    if (!items) return std::unexpected(items.error());
    if (!*items) return std::optional<SecretText>{};
  }

  // An item that stays locked is an error, so a locked keyring never reads as a missing key.
  auto* item = static_cast<SecretItem*>(items->get()->data);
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
  auto found = defaultCollection(service->get(), cancellable);
  if (!found) return std::unexpected(found.error());
  CollectionPtr collection = std::move(*found);
  if (!collection) {
    // A service without a default collection makes one (asking for its password) for the item.
    GError* raw = nullptr;
    collection.reset(secret_collection_create_sync(service->get(), "Default keyring", SECRET_COLLECTION_DEFAULT,
                                                   SECRET_COLLECTION_CREATE_NONE, cancellable, &raw));
    ErrorPtr error(raw);
    if (!collection) return std::unexpected(fromGError(error.get()));
  }
  if (auto unlocked = unlockCollection(service->get(), collection.get(), cancellable); !unlocked)
    return std::unexpected(unlocked.error());

  // Created without replacing: an item with the same attributes that exists after all stays as it
  // is, and its key is never overwritten.
  TablePtr attributes = attributesFor(service_);
  ValuePtr value(secret_value_new(data.data(), static_cast<gssize>(data.size()), "text/plain"));
  GError* raw = nullptr;
  base::GObjectPtr<SecretItem> item(secret_item_create_sync(collection.get(), databaseKeySchema(), attributes.get(),
                                                            label, value.get(), SECRET_ITEM_CREATE_NONE, cancellable,
                                                            &raw));
  ErrorPtr error(raw);
  if (!item) return std::unexpected(fromGError(error.get()));
  return {};
}

}  // namespace velmora
