/*
 * Fetches the database key from the keyring with a blocking libsecret lookup, matched by a schema
 * that the tests' own keyring search shares.
 */
#include "tests/endtoend/DatabaseKeyItem.hpp"

namespace velmora {

const SecretSchema& databaseKeySchema() {
  // With SECRET_SCHEMA_NONE the schema's name must match too, so a search with no attributes, as
  // in keyItems(), still finds only this schema's items.
  static const SecretSchema schema = {"org.velmora.DatabaseKey",
                                      SECRET_SCHEMA_NONE,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return schema;
}

std::optional<std::string> databaseKey() {
  // The last nullptr ends the attribute pairs; the one before "service" drops the error, so a
  // failed lookup also gives nullopt.
  gchar* found = secret_password_lookup_sync(&databaseKeySchema(), nullptr, nullptr, "service",
                                             "org.velmora.Velmora.storage", "account", "velmora.db", nullptr);
  if (found == nullptr) return std::nullopt;
  // Copied first, because the free wipes libsecret's buffer.
  std::string key(found);
  secret_password_free(found);
  return key;
}

}  // namespace velmora
