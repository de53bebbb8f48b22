#include "shell/pages/hosting/WebPageHosting.hpp"

#include <webkit/webkit.h>

#include "shell/base/GlibPtr.hpp"
#include "shell/pages/WebPage.hpp"

namespace velmora::pages {
namespace {

class HostedWebPage final : public window::HostedPage {
 public:
  HostedWebPage(std::shared_ptr<browser::PageNavigator> page, WebViewRef view, PageCallbacks callbacks,
                browser::FormResubmission resubmission)
      : page_(std::move(page)),
        view_(view),
        widget_(Glib::wrap(view.widget())),
        observer_(view, std::move(callbacks), resubmission) {
    widget_->set_hexpand(true);
    widget_->set_vexpand(true);
  }

  Gtk::Widget& widget() override { return *widget_; }

  std::optional<browser::Bytes> interactionState() const override {
    WebKitWebViewSessionState* state = webkit_web_view_get_session_state(view_.get());
    if (state == nullptr) return std::nullopt;
    GBytes* bytes = webkit_web_view_session_state_serialize(state);
    webkit_web_view_session_state_unref(state);
    if (bytes == nullptr) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
    browser::Bytes copy(data, data + size);
    g_bytes_unref(bytes);
    return copy;
  }

  void restoreInteractionState(const browser::Bytes& kept) override {
    GBytes* bytes = g_bytes_new(kept.data(), kept.size());
    WebKitWebViewSessionState* state = webkit_web_view_session_state_new(bytes);
    g_bytes_unref(bytes);
    if (state == nullptr) return;
    webkit_web_view_restore_session_state(view_.get(), state);
    webkit_web_view_session_state_unref(state);
    // Restoring fills the back and forward list; going to its current item loads the page.
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view_.get());
    if (WebKitBackForwardListItem* current = webkit_back_forward_list_get_current_item(list)) {
      webkit_web_view_go_to_back_forward_list_item(view_.get(), current);
    }
  }

  base::Task<std::optional<browser::Bytes>> snapshot() override { co_return std::nullopt; }

  void stopForRemoval() override {
    webkit_web_view_stop_loading(view_.get());
    if (widget_->get_parent() != nullptr) widget_->unparent();
  }

  void pauseContentBlockers() override {
    observer_.contentBlockersPaused = true;
    webkit_user_content_manager_remove_all_filters(webkit_web_view_get_user_content_manager(view_.get()));
  }

  void resumeContentBlockers() override { observer_.resumeContentBlockers(); }

 private:
  // The model's navigator keeps the web view; the hosted page keeps the navigator while it shows.
  std::shared_ptr<browser::PageNavigator> page_;
  WebViewRef view_;
  Gtk::Widget* widget_;
  PageObserver observer_;
};

}  // namespace

std::unique_ptr<window::HostedPage> WebPageHosting::adopt(std::shared_ptr<browser::PageNavigator> page,
                                                          PageCallbacks callbacks,
                                                          browser::FormResubmission resubmission,
                                                          browser::PageMadeFor) {
  WebPage* web = WebPage::of(page.get());
  if (web == nullptr) return nullptr;
  return std::make_unique<HostedWebPage>(std::move(page), web->view(), std::move(callbacks), resubmission);
}

}  // namespace velmora::pages
