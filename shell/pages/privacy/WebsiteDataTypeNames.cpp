/*
 * Turns a set of WebKit website data flags into text names. Each table row whose flag is set in
 * `types` adds its name, and the collected names are then sorted.
 */
#include "shell/pages/privacy/WebsiteDataTypeNames.hpp"

#include <webkit/webkit.h>

#include <algorithm>
#include <utility>

namespace velmora::pages {

std::vector<std::string> websiteDataTypeNames(unsigned types) {
  static const std::pair<WebKitWebsiteDataTypes, const char*> names[] = {
      {WEBKIT_WEBSITE_DATA_MEMORY_CACHE, "WKWebsiteDataTypeMemoryCache"},
      {WEBKIT_WEBSITE_DATA_DISK_CACHE, "WKWebsiteDataTypeDiskCache"},
      {WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE, "WKWebsiteDataTypeOfflineWebApplicationCache"},
      {WEBKIT_WEBSITE_DATA_SESSION_STORAGE, "WKWebsiteDataTypeSessionStorage"},
      {WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, "WKWebsiteDataTypeLocalStorage"},
      {WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES, "WKWebsiteDataTypeIndexedDBDatabases"},
      {WEBKIT_WEBSITE_DATA_COOKIES, "WKWebsiteDataTypeCookies"},
      {WEBKIT_WEBSITE_DATA_DEVICE_ID_HASH_SALT, "WKWebsiteDataTypeHashSalt"},
      {WEBKIT_WEBSITE_DATA_HSTS_CACHE, "WKWebsiteDataTypeHSTSCache"},
      {WEBKIT_WEBSITE_DATA_ITP, "WKWebsiteDataTypeResourceLoadStatistics"},
      {WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, "WKWebsiteDataTypeServiceWorkerRegistrations"},
      // The engine's cache of the pages' Cache API is the fetch cache.
      {WEBKIT_WEBSITE_DATA_DOM_CACHE, "WKWebsiteDataTypeFetchCache"},
  };
  std::vector<std::string> out;
  for (const auto& [flag, name] : names) {
    // Bits without a row in the table are ignored, and a value of 0 gives an empty list.
    if ((types & static_cast<unsigned>(flag)) != 0) out.emplace_back(name);
  }
  // The table isn't in text order: with the disk cache and cookies both set, the loop adds the
  // disk cache first, and sorting moves `WKWebsiteDataTypeCookies` ahead of
  // `WKWebsiteDataTypeDiskCache`.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace velmora::pages
