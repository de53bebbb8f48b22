#include "shell/pages/WebViewFactory.hpp"

#include <glib/gstdio.h>
#include <webkit/webkit.h>

#include <sstream>
#include <utility>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/pages/InternalPages.hpp"
#include "shell/pages/PageFocus.hpp"
#include "shell/pages/PageObserver.hpp"
#include "shell/pages/WebProcessEnds.hpp"
#include "shell/pages/downloads/WebDownload.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"
#include "shell/pages/memory/ProcessExtensionFolder.hpp"
#include "shell/pages/privacy/ManagerRuleTarget.hpp"

namespace velmora::pages {

std::string userAgentWithToken(std::string_view engineUserAgent) {
  std::istringstream words{std::string(engineUserAgent)};
  std::string out;
  std::string word;
  while (words >> word) {
    if (word.starts_with("Version/") || word.starts_with("Safari/")) continue;
    if (!out.empty()) out += ' ';
    out += word;
  }
  if (!out.empty()) out += ' ';
  out += userAgentToken;
  return out;
}

namespace {

// The engine keeps the web process of a closed page alive for up to half an hour, with all the
// memory the page held, and starts the same site's next page in it. No tab holds that memory, and
// the memory figures would count it against the budget where no rest can free it. The engine sizes
// that cache once, when a context is made, and only under the web-browser cache model, which is
// process-wide: the context is made under the document-browser model, and the web-browser model is
// put back at once for what it sizes later (the memory, back-forward and disk caches). The
// setting is set through a context of its own because the call needs one.
WebKitWebContext* contextWithoutProcessCache() {
  base::GObjectPtr<WebKitWebContext> setter(webkit_web_context_new());
  webkit_web_context_set_cache_model(setter.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
  return context;
}

// The engine answers a page's print request that nobody handled with a print dialog of its own,
// which runs until it ends, with no press asked for and over no window once the page has left it:
// a page that prints again after each Cancel would never let the user go. A page's request is
// handled by its page requests or refused; the engine never shows its own dialog.
void refuseUnhandledPrints() {
  static const bool done = [] {
    g_type_class_ref(WEBKIT_TYPE_WEB_VIEW);
    g_signal_override_class_handler(
        "print", WEBKIT_TYPE_WEB_VIEW,
        G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation*) -> gboolean { return TRUE; }));
    return true;
  }();
  static_cast<void>(done);
}

}  // namespace

WebViewFactory::WebViewFactory(WebsiteStorage storage, std::filesystem::path websiteData)
    : storage_(storage),
      websiteData_(std::move(websiteData)),
      context_(contextWithoutProcessCache()),
      settings_(webkit_settings_new()) {
  installInternalPages(context_.get());
  refuseUnhandledPrints();
  // The web processes tell their views who they are, so that each tab gets its own memory figure.
  // The module comes only from the program's own folders; without it pages work as before.
  if (const std::optional<std::filesystem::path> extensions = ownProcessExtensionFolder())
    webkit_web_context_set_web_process_extensions_directory(context_.get(), extensions->c_str());
  else
    log::pages.notice("No web process extension beside the program: tabs get no memory figures of their own");
  WebKitSettings* settings = settings_.get();
  webkit_settings_set_user_agent(settings, userAgentWithToken(webkit_settings_get_user_agent(settings)).c_str());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_fullscreen(settings, TRUE);
  // Pages may ask for the camera and microphone; every request goes through the permission prompt.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  // A page from a file reads that file only, never its neighbours.
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
}

WebViewFactory::~WebViewFactory() {
  // The views may keep their sessions after the factory; nothing reaches it from them then.
  for (const auto& weak : watched_) {
    if (auto* session = static_cast<GObject*>(g_weak_ref_get(weak.get()))) {
      g_signal_handlers_disconnect_by_data(session, this);
      g_object_unref(session);
    }
  }
}

WebViewFactory::WeakRef WebViewFactory::weakRef(void* object) {
  auto* weak = new GWeakRef;
  g_weak_ref_init(weak, object);
  return WeakRef(weak, [](GWeakRef* w) {
    g_weak_ref_clear(w);
    delete w;
  });
}

void WebViewFactory::downloadStarted(WebKitNetworkSession*, WebKitDownload* download, void* factory) {
  // Only a hosted page's downloads are the user's to keep; the observer holds the page's address.
  WebKitWebView* view = webkit_download_get_web_view(download);
  PageObserver* observer = view != nullptr ? PageObserver::observing(view) : nullptr;
  if (observer == nullptr) return;
  if (auto* list = static_cast<WebViewFactory*>(factory)->downloads_)
    saveDownload(*list, download, observer->pageAddress());
  observer->downloadStarted();
}

std::optional<std::filesystem::path> WebViewFactory::dataFolder(const LoginGroup& group) const {
  if (storage_ == WebsiteStorage::inMemory) return std::nullopt;
  // The folder name comes only from the parsed identifier, never from outside text.
  return websiteData_ / (group.isShared() ? std::string("shared") : group.separateId()->text());
}

WebKitNetworkSession* WebViewFactory::networkSession(const LoginGroup& group) {
  const GroupKey key = keyOf(group);
  if (auto it = sessions_.find(key); it != sessions_.end()) return it->second.get();
  WebKitNetworkSession* session = nullptr;
  if (const std::optional<std::filesystem::path> folder = dataFolder(group)) {
    const std::filesystem::path cache = *folder / "cache";
    if (g_mkdir_with_parents(cache.c_str(), 0700) != 0)
      log::pages.error("Website data folder not made: {}", log::secret(folder->string()));
    session = webkit_network_session_new(folder->c_str(), cache.c_str());
    // The engine keeps cookies in memory unless told where to keep them; a Nest's logins must
    // outlive the run, as the rest of its website data does.
    const std::filesystem::path cookies = *folder / "cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session), cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  } else {
    session = webkit_network_session_new_ephemeral();
  }
  // Sign-in answers live only as long as the session; WebKit never stores them on disk.
  webkit_network_session_set_persistent_credential_storage_enabled(session, FALSE);
  g_signal_connect(session, "download-started", G_CALLBACK(&WebViewFactory::downloadStarted), this);
  watched_.push_back(weakRef(session));
  sessions_.emplace(key, base::GObjectPtr<WebKitNetworkSession>(session));
  return session;
}

bool WebViewFactory::sessionMatches(WebKitNetworkSession* session, const LoginGroup& group) const {
  auto it = sessions_.find(keyOf(group));
  return session != nullptr && it != sessions_.end() && it->second.get() == session;
}

void WebViewFactory::forgetGroup(const LoginGroup& group) { sessions_.erase(keyOf(group)); }

WebViewRef WebViewFactory::makeWebView(const LoginGroup& group) {
  WebKitNetworkSession* session = networkSession(group);
  base::GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "network-session", session,
                                   "settings", settings_.get(), "user-content-manager", content.get(), nullptr));
  return prepared(view, content.get());
}

std::optional<WebViewRef> WebViewFactory::makePageOpenedWebView(WebKitWebView* opener, const LoginGroup& group) {
  if (opener == nullptr || !sessionMatches(webkit_web_view_get_network_session(opener), group)) return std::nullopt;
  // The opened page gets its own content manager: the opener's scripts and rules are not shared.
  base::GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "settings", settings_.get(),
                                            "user-content-manager", content.get(), nullptr));
  return prepared(view, content.get());
}

WebViewRef WebViewFactory::prepared(WebKitWebView* view, WebKitUserContentManager* content) {
  ManagerRuleTarget::join(content, contentRules_);
  // The page's own document speaks for it; the view around it has an empty name, which GTK 4.8
  // would otherwise make from the view's class.
  gtk_accessible_update_property(GTK_ACCESSIBLE(view), GTK_ACCESSIBLE_PROPERTY_LABEL, "", -1);
  // First, so that the end's line still names the process the page reported.
  logProcessEnds(view);
  followProcessReports(view);
  keepPageChildrenUnfocusable(GTK_WIDGET(view));
  registry_.add(view);
  return WebViewRef::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));
}

void WebViewFactory::setPagesInspectable(bool inspectable) {
  inspectable_ = inspectable;
  webkit_settings_set_enable_developer_extras(settings_.get(), inspectable ? TRUE : FALSE);
}

void WebViewFactory::setCaptureDevices(CaptureDevices devices) {
  const gboolean mock = devices == CaptureDevices::standIns ? TRUE : FALSE;
  webkit_settings_set_enable_mock_capture_devices(settings_.get(), mock);
  // Without this feature the engine grants its stand-ins without asking, so the prompt would never
  // be reached; with it they are asked for like the real devices.
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::string_view(webkit_feature_get_identifier(feature)) == "MockCaptureDevicesPromptEnabled")
      webkit_settings_set_feature_enabled(settings_.get(), feature, mock);
  }
  webkit_feature_list_unref(features);
}

}  // namespace velmora::pages
