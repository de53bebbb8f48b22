/*
 * Lists, measures and removes the website data of login groups. `records` asks each group's data
 * manager in turn and keeps the answers in `records_`, from which `removeSite` takes the records
 * it hands back to the engine; `removeAll` and `releaseStores` drop them before doing anything
 * else. `bytesOnDisk` leaves the engine aside and measures the groups' folders in another thread.
 * Engine failures are collected as texts, so one group's failure doesn't keep the next group from
 * its turn.
 */
#include "shell/pages/privacy/WebKitSiteDataStores.hpp"

#include <webkit/webkit.h>

#include <chrono>
#include <utility>

#include "shell/base/GioAsync.hpp"
#include "shell/base/GioThread.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/base/LoggedError.hpp"
#include "shell/pages/privacy/WebsiteDataTypeNames.hpp"
#include "shell/privacy/SiteDataFolder.hpp"

namespace velmora::pages {

namespace {

using privacy::SiteDataFailures;
using privacy::SiteDataFolder;
using Sizes = std::vector<std::optional<std::uint64_t>>;

// The group's network session, held for the length of a call: the factory may forget it meanwhile.
base::GObjectPtr<WebKitNetworkSession> heldSession(WebViewFactory& factory, const LoginGroup& group) {
  // The factory's pointer is borrowed, so a reference is added here for the returned holder to
  // release.
  return base::GObjectPtr<WebKitNetworkSession>(WEBKIT_NETWORK_SESSION(g_object_ref(factory.networkSession(group))));
}

// Takes over `error`, which `owned` frees on return; null gives the fixed text.
std::string failureText(GError* error) {
  base::GErrorPtr owned(error);
  // The engine's message may name the data's folders: only its domain and code are public.
  return owned ? fmt::format("{}", log::loggedError(owned.get())) : std::string("no reason given");
}

}  // namespace

WebKitSiteDataStores::WebKitSiteDataStores(WebViewFactory& factory, WebsiteStorage storage,
                                           std::function<std::size_t()> storesOnDisk)
    : factory_(factory), storage_(storage), storesOnDisk_(std::move(storesOnDisk)) {}

WebKitSiteDataStores::~WebKitSiteDataStores() = default;

base::Task<privacy::SiteDataFetch> WebKitSiteDataStores::records(std::vector<LoginGroup> groups) {
  privacy::SiteDataFetch fetched;
  if (groups.empty()) {
    // Asking for no groups also forgets the previous fetch, so a later `removeSite` finds nothing.
    records_.clear();
    co_return fetched;
  }
  // Filled here and moved into `records_` only after the last group has answered. A `removeSite`
  // that runs while this coroutine is suspended therefore works on the previous fetch, not on a
  // half-filled one.
  std::unordered_map<LoginGroup, SiteRecords> local;
  for (const LoginGroup& group : groups) {
    base::GObjectPtr<WebKitNetworkSession> session = heldSession(factory_, group);
    WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session.get());
    auto fetch = [manager](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
      webkit_website_data_manager_fetch(manager, WEBKIT_WEBSITE_DATA_ALL, cancellable, callback, data);
    };
    base::AsyncResult answer = co_await base::gioCall(fetch);
    GError* error = nullptr;
    GList* list = webkit_website_data_manager_fetch_finish(manager, answer.get(), &error);
    if (error != nullptr) {
      fetched.failures.push_back(failureText(error));
      // A group that failed gets no entry in `local`, so its records from an earlier fetch are
      // gone once `records_` is replaced.
      continue;
    }
    SiteRecords& sites = local[group];
    for (GList* item = list; item != nullptr; item = item->next) {
      // The record takes over the reference the list held, which is why only the list's nodes are
      // freed after the loop.
      Record record(static_cast<WebKitWebsiteData*>(item->data), &webkit_website_data_unref);
      const char* name = webkit_website_data_get_name(record.get());
      std::string site = name != nullptr ? name : "";
      fetched.sites.push_back(
          privacy::StoredSite{group, site, websiteDataTypeNames(webkit_website_data_get_types(record.get()))});
      // Records with the same name share one entry. Two of them give two elements in
      // `fetched.sites` but one vector of two here, which `removeSite` removes together.
      sites[site].push_back(std::move(record));
    }
    g_list_free(list);
  }
  records_ = std::move(local);
  co_return fetched;
}

base::Task<std::optional<std::uint64_t>> WebKitSiteDataStores::bytesOnDisk(std::vector<LoginGroup> groups) {
  const auto start = std::chrono::steady_clock::now();
  if (storage_ == WebsiteStorage::inMemory) {
    log::siteData.notice("in memory: no figure; {} stores on disk", storesOnDisk_());
    co_return std::nullopt;
  }
  std::vector<SiteDataFolder> folders;
  for (const LoginGroup& group : groups) {
    // A group without a data folder is left out of the measurement.
    if (std::optional<std::filesystem::path> place = factory_.dataFolder(group))
      folders.push_back(privacy::siteDataFolder(group, std::move(*place)));
  }
  // `folders` moves into the worker's closure, so this copy stays behind to match each size to its
  // folder by position.
  const std::vector<SiteDataFolder> measured = folders;
  // The walk reads every file of the folders: off the main thread, with nothing of it but the list.
  auto measure = [folders = std::move(folders)] { return privacy::measureFolders(folders); };
  Sizes sizes = co_await base::inGioThread(std::move(measure));
  const std::size_t stores = storesOnDisk_();
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    // A position without a size is logged as not found and adds nothing: sizes of 100, none and 50
    // give a total of 150. If no folder has a size, the answer is 0, not an empty optional.
    const std::optional<std::uint64_t> size = i < sizes.size() ? sizes[i] : std::nullopt;
    log::siteData.info("{}, {}: {}", measured[i].kind, measured[i].layout,
                       size ? std::to_string(*size) + " bytes" : std::string("not found"));
    if (size) total += *size;
  }
  log::siteData.notice("measured {} folders of {} login groups: {} bytes, {} stores on disk, in {} ms", measured.size(),
                       groups.size(), total, stores, elapsed);
  co_return total;
}

base::Task<SiteDataFailures> WebKitSiteDataStores::removeSite(std::string site, LoginGroup group) {
  SiteDataFailures failures;
  auto inGroup = records_.find(group);
  // With no record kept for the group or site, the engine isn't asked and the empty failure list
  // is returned, just as after a successful removal.
  if (inGroup == records_.end()) co_return failures;
  auto entry = inGroup->second.find(site);
  if (entry == inGroup->second.end() || entry->second.empty()) co_return failures;
  // Taken out first: a second removal of the same site meanwhile finds nothing to remove.
  std::vector<Record> taken = std::move(entry->second);
  // The entry has to go before the first suspension: another call may replace or clear `records_`
  // meanwhile, which would leave these iterators invalid.
  inGroup->second.erase(entry);

  base::GObjectPtr<WebKitNetworkSession> session = heldSession(factory_, group);
  WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session.get());
  GList* items = nullptr;
  // Prepending avoids a walk to the list's end for each record. Records 1, 2, 3 are linked as 3,
  // 2, 1, and the reversal below restores their order.
  for (const Record& record : taken) items = g_list_prepend(items, record.get());
  // The list holds no references: `taken` keeps the records until the engine has answered.
  std::unique_ptr<GList, decltype(&g_list_free)> list(g_list_reverse(items), &g_list_free);
  GList* handed = list.get();
  auto remove = [manager, handed](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    webkit_website_data_manager_remove(manager, WEBKIT_WEBSITE_DATA_ALL, handed, cancellable, callback, data);
  };
  base::AsyncResult answer = co_await base::gioCall(remove);
  GError* error = nullptr;
  // After a failure the taken records aren't put back, so another attempt needs a new `records`
  // call first.
  if (!webkit_website_data_manager_remove_finish(manager, answer.get(), &error)) failures.push_back(failureText(error));
  co_return failures;
}

base::Task<SiteDataFailures> WebKitSiteDataStores::removeAll(std::vector<LoginGroup> groups) {
  SiteDataFailures failures;
  // Drops the kept records of every group, including those not in `groups`.
  records_.clear();
  for (const LoginGroup& group : groups) {
    base::GObjectPtr<WebKitNetworkSession> session = heldSession(factory_, group);
    WebKitWebsiteDataManager* manager = webkit_network_session_get_website_data_manager(session.get());
    // A time span of 0 clears the data of every age.
    auto clear = [manager](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
      webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, cancellable, callback, data);
    };
    base::AsyncResult answer = co_await base::gioCall(clear);
    GError* error = nullptr;
    if (!webkit_website_data_manager_clear_finish(manager, answer.get(), &error))
      failures.push_back(failureText(error));
  }
  co_return failures;
}

void WebKitSiteDataStores::releaseStores(const std::vector<Uuid>& ids) {
  // Done before the storage check, so the kept records go in memory as well.
  records_.clear();
  // In memory the session is all there is of a group's data: it stays.
  if (storage_ == WebsiteStorage::inMemory) return;
  for (const Uuid& id : ids) factory_.forgetGroup(LoginGroup::separate(id));
}

std::size_t WebKitSiteDataStores::recordsOf(const LoginGroup& group, const std::string& site) const {
  // `find` rather than `[]`, so asking about an unknown group or site adds no entry; the answer is
  // 0.
  auto inGroup = records_.find(group);
  if (inGroup == records_.end()) return 0;
  auto entry = inGroup->second.find(site);
  return entry == inGroup->second.end() ? 0 : entry->second.size();
}

}  // namespace velmora::pages
