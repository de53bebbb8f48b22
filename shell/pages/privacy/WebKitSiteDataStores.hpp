#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "shell/pages/WebViewFactory.hpp"
#include "shell/privacy/SiteDataStores.hpp"

typedef struct _WebKitWebsiteData WebKitWebsiteData;

namespace velmora::pages {

// The website data of login groups in the engine: each group's network session (made by the web
// view factory) and its data manager, and the group's folder on disk. Fetched records are kept per
// group and site name, so that a site's removal takes exactly what the last fetch reported. One for
// the whole run; main thread only. Fetches and removals of several groups run one after another.
class WebKitSiteDataStores final : public privacy::SiteDataStores {
 public:
  // `storesOnDisk` counts the separate groups' stores that exist on disk now, for the log.
  WebKitSiteDataStores(WebViewFactory& factory, WebsiteStorage storage, std::function<std::size_t()> storesOnDisk);
  ~WebKitSiteDataStores() override;
  WebKitSiteDataStores(const WebKitSiteDataStores&) = delete;
  WebKitSiteDataStores& operator=(const WebKitSiteDataStores&) = delete;

  base::Task<privacy::SiteDataFetch> records(std::vector<LoginGroup> groups) override;
  base::Task<std::optional<std::uint64_t>> bytesOnDisk(std::vector<LoginGroup> groups) override;
  base::Task<privacy::SiteDataFailures> removeSite(std::string site, LoginGroup group) override;
  base::Task<privacy::SiteDataFailures> removeAll(std::vector<LoginGroup> groups) override;
  void releaseStores(const std::vector<Uuid>& ids) override;

  // How many records of the site the last fetch left for the group (for tests).
  std::size_t recordsOf(const LoginGroup& group, const std::string& site) const;

 private:
  // A fetched record, released when the last holder lets go of it.
  using Record = std::shared_ptr<WebKitWebsiteData>;
  using SiteRecords = std::map<std::string, std::vector<Record>>;

  WebViewFactory& factory_;
  WebsiteStorage storage_;
  std::function<std::size_t()> storesOnDisk_;
  std::unordered_map<LoginGroup, SiteRecords> records_;
};

}  // namespace velmora::pages
