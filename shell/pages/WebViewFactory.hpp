#pragma once

#include <gdk/gdk.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/GlibPtr.hpp"
#include "shell/pages/ViewRegistry.hpp"
#include "shell/pages/WebViewRef.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/storage/LoginGroup.hpp"

typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace velmora::downloads {
class Downloads;
}

namespace velmora::pages {

// Where website data lives: in folders on disk, or in memory only (tests, and the in-memory
// storage setting), in which case nothing of any login group outlives the run.
enum class WebsiteStorage { onDisk, inMemory };

// The camera and microphone pages meet: the machine's own, or the engine's stand-ins, which ask
// through the permission prompt as real devices do. Only tests use the stand-ins.
enum class CaptureDevices { real, standIns };

// The user agent's application token.
inline constexpr std::string_view userAgentToken = "Version/27.2 Safari/605.1.15";

// The engine's user agent with the application token once at its end: a version and browser token
// the engine's text already carries is replaced by ours, never repeated.
std::string userAgentWithToken(std::string_view engineUserAgent);

// Makes every web view of the program, each in the network session of its login group: the shared
// group's data and cache live under `<websiteData>/shared`, a separate group's under
// `<websiteData>/<UUID>` (the folder name is only ever the parsed identifier's text). With
// WebsiteStorage::inMemory each group gets an ephemeral session instead. Sessions are made on first
// use and kept; all views share one settings object, so the inspector switch reaches every view at
// once. Each session's downloads are watched once, where the session is made: a download a hosted
// page starts goes straight to the downloads list, and its page's observer is told. Main thread only.
//
// Making a tab's page:
//   pages::WebViewRef view = factory.makeWebView(tab.loginGroup);
//   pages::PageObserver observer(view, callbacks);  // reports into the tab
//   gtk_box_append(pageArea, view.widget());
class WebViewFactory {
 public:
  // `websiteData` is `$XDG_DATA_HOME/velmora/website-data` in the application; unused in memory.
  WebViewFactory(WebsiteStorage storage, std::filesystem::path websiteData);
  ~WebViewFactory();
  WebViewFactory(const WebViewFactory&) = delete;
  WebViewFactory& operator=(const WebViewFactory&) = delete;

  // The group's network session (website data, cookies, cache, downloads), made on first use.
  WebKitNetworkSession* networkSession(const LoginGroup& group);
  // The data folder of a group on disk (no folder in memory).
  std::optional<std::filesystem::path> dataFolder(const LoginGroup& group) const;

  // A new web view for a tab's page in the group.
  WebViewRef makeWebView(const LoginGroup& group);
  // A web view for a window a page opened (the engine's "create" request of `opener`): it shares
  // the opener's web process so the opened page can talk back to it. None when the opener's
  // session is not the group's, so that a page never carries logins across groups.
  std::optional<WebViewRef> makePageOpenedWebView(WebKitWebView* opener, const LoginGroup& group);
  // Whether a session is the group's own session.
  bool sessionMatches(WebKitNetworkSession* session, const LoginGroup& group) const;
  // Forgets a removed group's session; its views keep it until they go.
  void forgetGroup(const LoginGroup& group);

  // Where the hosted pages' downloads go; none: the engine's downloads are left alone. The list
  // outlives the factory.
  void setDownloads(downloads::Downloads* downloads) { downloads_ = downloads; }

  // Content blocking for every view made from now on: each view's user content manager is attached
  // right after the view is made. Without it views get no rule lists.
  void setContentRules(std::shared_ptr<privacy::ContentRules> rules) { contentRules_ = std::move(rules); }

  // The web inspector for every view, now and later.
  void setPagesInspectable(bool inspectable);
  bool pagesInspectable() const { return inspectable_; }

  // The capture devices of every view, now and later; `real` unless a test says otherwise.
  void setCaptureDevices(CaptureDevices devices);

  // Every view made here, and the letting go of those once in element full screen.
  ViewRegistry& registry() { return registry_; }

  WebKitWebContext* context() const { return context_.get(); }
  WebKitSettings* settings() const { return settings_.get(); }

 private:
  struct GroupKey {
    std::optional<Uuid> id;
    friend auto operator<=>(const GroupKey&, const GroupKey&) = default;
  };
  static GroupKey keyOf(const LoginGroup& group) { return GroupKey{group.separateId()}; }

  static void downloadStarted(WebKitNetworkSession* session, WebKitDownload* download, void* factory);

  WebsiteStorage storage_;
  std::filesystem::path websiteData_;
  base::GObjectPtr<WebKitWebContext> context_;
  base::GObjectPtr<WebKitSettings> settings_;
  std::map<GroupKey, base::GObjectPtr<WebKitNetworkSession>> sessions_;
  bool inspectable_ = false;
  downloads::Downloads* downloads_ = nullptr;
  std::shared_ptr<privacy::ContentRules> contentRules_;
  using WeakRef = std::unique_ptr<GWeakRef, void (*)(GWeakRef*)>;
  static WeakRef weakRef(void* object);
  // Every session whose downloads come here, held weakly: a forgotten group's views keep theirs.
  std::vector<WeakRef> watched_;
  // Every new view: content rules, process reports; the floating reference sunk. The views keep the
  // engine's white base: the only colour the engine offers for under the page is the base of every
  // page that sets no background, and such a page is meant to show on white in either appearance.
  WebViewRef prepared(WebKitWebView* view, WebKitUserContentManager* content);
  ViewRegistry registry_;
};

}  // namespace velmora::pages
