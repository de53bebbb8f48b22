/*
 * Keeps compiled content rule lists in a folder through WebKit's filter store and turns the
 * store's callback calls into coroutines. Each operation starts its call through `gioCall`,
 * suspends until the result is there, then runs the matching finish function. Loading, listing and
 * removing share the object in `store_`, while a compile makes one of its own on the same folder.
 * Filters are passed on inside a `WebCompiledList`, which owns the reference.
 */
#include "shell/pages/privacy/WebContentRuleStore.hpp"

#include <glib/gstdio.h>
#include <webkit/webkit.h>

#include <algorithm>

#include "shell/base/GioAsync.hpp"
#include "shell/base/LoggedError.hpp"
#include "shell/pages/privacy/WebCompiledList.hpp"

namespace velmora::pages {

namespace {

// Takes over `error` and frees it, so a caller must not touch its pointer afterwards. `otherwise`
// is the text when there is no error.
std::string messageOf(GError* error, std::string_view otherwise) {
  // The engine's message may name the store's files: only its domain and code are public.
  std::string text = error != nullptr ? fmt::format("{}", log::loggedError(error)) : std::string(otherwise);
  g_clear_error(&error);
  return text;
}

// Identifiers come from our own manifest; only such plain names are ever turned into a path.
bool isPlainIdentifier(const std::string& identifier) {
  // `.` and `..` would pass the character test, so they are refused by name. A slash fails it:
  // `ads_1.v2` is accepted, `ads/1` is not.
  return !identifier.empty() && identifier != "." && identifier != ".." && std::ranges::all_of(identifier, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

// The store's calls that take one identifier (load, remove).
using IdentifierCall = void (*)(WebKitUserContentFilterStore*, const gchar*, GCancellable*, GAsyncReadyCallback,
                                gpointer);

base::Task<base::AsyncResult> callWith(WebKitUserContentFilterStore* store, std::string identifier,
                                       IdentifierCall call) {
  // `identifier` is taken by value and lives in the coroutine's frame, so `id` stays valid while
  // the call is suspended. `store` is only borrowed and must outlive the call.
  const char* id = identifier.c_str();
  auto start = [store, id, call](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    call(store, id, cancellable, callback, data);
  };
  base::AsyncResult done = co_await base::gioCall(start);
  co_return done;
}

}  // namespace

std::shared_ptr<WebContentRuleStore> WebContentRuleStore::open(const std::filesystem::path& folder) {
  // A folder that already exists counts as success and keeps its permissions; 0700 applies to what
  // is made here.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return nullptr;
  return std::shared_ptr<WebContentRuleStore>(
      new WebContentRuleStore(folder, webkit_user_content_filter_store_new(folder.c_str())));
}

std::shared_ptr<WebContentRuleStore> WebContentRuleStore::openShipped(const std::filesystem::path& folder) {
  // Unlike `open`, this makes no folder.
  if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) return nullptr;
  return std::shared_ptr<WebContentRuleStore>(
      new WebContentRuleStore(folder, webkit_user_content_filter_store_new(folder.c_str())));
}

WebContentRuleStore::WebContentRuleStore(std::filesystem::path folder, WebKitUserContentFilterStore* store)
    : folder_(std::move(folder)), store_(store) {}

base::Task<privacy::StoreAnswer> WebContentRuleStore::lookUp(std::string identifier) {
  WebKitUserContentFilterStore* store = store_.get();
  base::AsyncResult done = co_await callWith(store, identifier, webkit_user_content_filter_store_load);
  GError* error = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_load_finish(store, done.get(), &error);
  // A null filter becomes the error value, with the fixed text when WebKit gave no error.
  if (filter == nullptr) co_return std::unexpected(messageOf(error, "WebKit found no list"));
  co_return std::make_shared<WebCompiledList>(filter);
}

base::Task<privacy::StoreAnswer> WebContentRuleStore::compile(std::string identifier,
                                                              std::shared_ptr<const privacy::RuleListText> text) {
  // A store object of its own for each compile: WebKit compiles one list after another on each
  // store's queue, and the lists of one load are to compile side by side.
  const base::GObjectPtr<WebKitUserContentFilterStore> compiler(webkit_user_content_filter_store_new(folder_.c_str()));
  WebKitUserContentFilterStore* store = compiler.get();
  const char* id = identifier.c_str();
  // The mapped file goes to WebKit as it is; the bytes keep the mapping until the compile ends.
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(text->bytes(), &g_bytes_unref);
  GBytes* source = bytes.get();
  // The three captured pointers are borrowed from `compiler`, `identifier` and `bytes`, which stay
  // in this coroutine's frame until the finish call below has run.
  auto start = [store, id, source](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_user_content_filter_store_save(store, id, source, cancellable, callback, data);
  };
  base::AsyncResult done = co_await base::gioCall(start);
  GError* error = nullptr;
  WebKitUserContentFilter* filter = webkit_user_content_filter_store_save_finish(store, done.get(), &error);
  if (filter == nullptr) {
    // No filter and no error is answered as a value holding an empty list, not as an error, so a
    // caller has to check for both. Past this line `error` is set, and the fallback text stays
    // unused.
    if (error == nullptr) co_return privacy::CompiledList();
    co_return std::unexpected(messageOf(error, ""));
  }
  co_return std::make_shared<WebCompiledList>(filter);
}

base::Task<std::vector<std::string>> WebContentRuleStore::storedIdentifiers() {
  WebKitUserContentFilterStore* store = store_.get();
  auto start = [store](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_user_content_filter_store_fetch_identifiers(store, cancellable, callback, data);
  };
  base::AsyncResult done = co_await base::gioCall(start);
  std::vector<std::string> identifiers;
  gchar** found = webkit_user_content_filter_store_fetch_identifiers_finish(store, done.get());
  // The names are copied before the array is freed. A null array gives an empty result, and
  // `g_strfreev` accepts null.
  for (gchar** each = found; each != nullptr && *each != nullptr; ++each) identifiers.emplace_back(*each);
  g_strfreev(found);
  co_return identifiers;
}

base::Task<std::optional<std::string>> WebContentRuleStore::remove(std::string identifier) {
  WebKitUserContentFilterStore* store = store_.get();
  base::AsyncResult done = co_await callWith(store, identifier, webkit_user_content_filter_store_remove);
  GError* error = nullptr;
  // An empty optional means the list was removed; a text is the reason it was not.
  if (webkit_user_content_filter_store_remove_finish(store, done.get(), &error)) co_return std::nullopt;
  co_return messageOf(error, "WebKit didn't remove the list");
}

std::optional<std::int64_t> WebContentRuleStore::compiledSize(const std::string& identifier) const {
  if (!isPlainIdentifier(identifier)) return std::nullopt;
  GStatBuf info{};
  // For the identifier `ads` this is `ContentRuleList-ads` in the folder. The prefix has to match
  // the store's own file naming, or no size is found.
  const std::filesystem::path file = folder_ / ("ContentRuleList-" + identifier);
  if (g_stat(file.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::int64_t>(info.st_size);
}

}  // namespace velmora::pages
