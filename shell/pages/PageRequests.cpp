#include "shell/pages/PageRequests.hpp"

#include <glibmm/main.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <string_view>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/InternalPages.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/WebViewFactory.hpp"

namespace velmora::pages {

namespace {

using browser::PageDialog;

// Holds an engine object until the answer; an object let go without an answer is answered as
// cancelled, so a page never waits for a question nobody holds any more.
template <class T>
class Held {
 public:
  using Cancel = void (*)(T*);
  Held(T* object, Cancel cancel, void (*ref)(T*), void (*unref)(T*)) : object_(object), cancel_(cancel), unref_(unref) {
    ref(object_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (!object_) return;
    cancel_(object_);
    unref_(object_);
  }
  // Hands the object to `answer` once, then lets it go.
  template <class F>
  void finish(F&& answer) {
    if (!object_) return;
    T* object = std::exchange(object_, nullptr);
    answer(object);
    unref_(object);
  }

 private:
  T* object_;
  Cancel cancel_;
  void (*unref_)(T*);
};

// A script dialog held for its answer. The engine releases the dialog it asks with once its
// handler returns, and a dialog closed before then is released twice: an answer, or a release
// without one, that comes while the engine still asks (a page whose dialogs are blocked is answered
// at once) is carried out on the main loop's next turn, the dialog held until then.
class HeldScriptDialog {
 public:
  // Sets the answer on the dialog; the dialog is closed afterwards.
  using Reply = std::function<void(WebKitScriptDialog*)>;

  explicit HeldScriptDialog(WebKitScriptDialog* dialog) : dialog_(webkit_script_dialog_ref(dialog)) {
    Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
      if (!alive.expired()) asking_ = false;
    });
  }
  HeldScriptDialog(const HeldScriptDialog&) = delete;
  HeldScriptDialog& operator=(const HeldScriptDialog&) = delete;
  // Let go without an answer: the dialog closes as cancelled.
  ~HeldScriptDialog() { finish(nullptr); }

  // Answers once; later calls do nothing.
  void finish(Reply reply) {
    if (dialog_ == nullptr) return;
    WebKitScriptDialog* dialog = std::exchange(dialog_, nullptr);
    if (asking_) {
      Glib::signal_idle().connect_once([dialog, reply = std::move(reply)] { settle(dialog, reply); });
    } else {
      settle(dialog, reply);
    }
    if (auto answered = std::exchange(afterAnswer, nullptr)) answered();
  }
  // Runs once the dialog is answered or let go.
  std::function<void()> afterAnswer;

 private:
  static void settle(WebKitScriptDialog* dialog, const Reply& reply) {
    if (reply) reply(dialog);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  }

  WebKitScriptDialog* dialog_;
  bool asking_ = true;
  base::Lifetime lifetime_;
};

// The origin a blank page inherited from the page that opened it, kept on its web view.
constexpr const char* kOpenerOrigin = "velmora-opener-origin";

void rememberOpenerOrigin(WebKitWebView* view, const browser::SecurityOrigin& origin) {
  g_object_set_data_full(G_OBJECT(view), kOpenerOrigin, new browser::SecurityOrigin(origin),
                         [](gpointer data) { delete static_cast<browser::SecurityOrigin*>(data); });
}

const browser::SecurityOrigin* openerOriginOf(WebKitWebView* view) {
  return static_cast<const browser::SecurityOrigin*>(g_object_get_data(G_OBJECT(view), kOpenerOrigin));
}

template <class T>
void refObject(T* o) {
  g_object_ref(o);
}
template <class T>
void unrefObject(T* o) {
  g_object_unref(o);
}

browser::SecurityOrigin originOf(const char* uri) {
  if (!uri || !*uri) return {};
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  if (!origin) return {};
  browser::SecurityOrigin out;
  if (const char* protocol = webkit_security_origin_get_protocol(origin)) out.scheme = protocol;
  if (const char* host = webkit_security_origin_get_host(origin)) out.host = host;
  out.port = webkit_security_origin_get_port(origin);
  webkit_security_origin_unref(origin);
  return out;
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

struct PageRequests::Signals {
  static gboolean permission(WebKitWebView*, WebKitPermissionRequest* request, PageRequests* self) {
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    std::vector<browser::PermissionKind> asked;
    // A screen is neither camera nor microphone: refused.
    if (!webkit_user_media_permission_is_for_display_device(media)) {
      if (webkit_user_media_permission_is_for_video_device(media)) asked.push_back(browser::PermissionKind::camera);
      if (webkit_user_media_permission_is_for_audio_device(media)) {
        asked.push_back(browser::PermissionKind::microphone);
      }
    }
    const browser::SecurityOrigin origin = self->pageOrigin();
    if (asked.empty() || lowered(origin.scheme) == "velmora" || origin.host.empty() || !self->callbacks_.onRequest) {
      webkit_permission_request_deny(request);
      return TRUE;
    }
    const auto port = static_cast<std::uint16_t>(std::clamp<std::int64_t>(origin.port, 0, 65535));
    std::string site = velmora::core::siteKey(origin.scheme, origin.host, port);
    auto held = std::make_shared<Held<WebKitPermissionRequest>>(request, &webkit_permission_request_deny,
                                                                &refObject<WebKitPermissionRequest>,
                                                                &unrefObject<WebKitPermissionRequest>);
    self->callbacks_.onRequest(std::make_shared<browser::PermissionRequest>(
        std::move(site), std::move(asked), [held](browser::PermissionAnswer answer) {
          held->finish([answer](WebKitPermissionRequest* r) {
            if (answer == browser::PermissionAnswer::allow) {
              webkit_permission_request_allow(r);
            } else {
              webkit_permission_request_deny(r);
            }
          });
        }));
    return TRUE;
  }

  static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, PageRequests* self) {
    const auto type = webkit_script_dialog_get_dialog_type(dialog);
    PageDialog::Kind kind = PageDialog::Alert{};
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
      kind = PageDialog::Confirm{};
    } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
      const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
      kind = PageDialog::Prompt{text ? text : ""};
    }
    const char* message = webkit_script_dialog_get_message(dialog);
    auto held = std::make_shared<HeldScriptDialog>(dialog);
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM && self->callbacks_.onLeaveAsked) {
      self->callbacks_.onLeaveAsked();
      held->afterAnswer = self->callbacks_.onLeaveAnswered;
    }
    auto asked = std::make_shared<PageDialog>(
        kind, self->askingOrigin(), message ? message : "", [held, type](const PageDialog::Answer& answer) {
          held->finish([answer, type](WebKitScriptDialog* d) {
            const bool confirmed = !std::holds_alternative<PageDialog::CancelAnswer>(answer);
            if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
              webkit_script_dialog_confirm_set_confirmed(d, confirmed);
            } else if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
              // Only a confirm answer gives the page a text; anything else leaves it null.
              if (const auto* text = std::get_if<PageDialog::ConfirmAnswer>(&answer)) {
                webkit_script_dialog_prompt_set_text(d, text->text.value_or("").c_str());
              }
            }
          });
        });
    if (self->callbacks_.onDialog) {
      self->callbacks_.onDialog(std::move(asked));
    } else {
      asked->answer(PageDialog::CancelAnswer{});
    }
    return TRUE;
  }

  static gboolean print(WebKitWebView*, WebKitPrintOperation*, PageRequests* self) {
    if (self->callbacks_.onPrint && allowedByGesture(self->gestures_, true, GestureUse::print))
      self->callbacks_.onPrint();
    return TRUE;
  }

  static gboolean fileChooser(WebKitWebView*, WebKitFileChooserRequest* request, PageRequests* self) {
    // WebKitGTK's file chooser names no folder choice: a field always asks for files.
    browser::FileRequest::Wants wants{webkit_file_chooser_request_get_select_multiple(request) != FALSE, false};
    auto held = std::make_shared<Held<WebKitFileChooserRequest>>(request, &webkit_file_chooser_request_cancel,
                                                                 &refObject<WebKitFileChooserRequest>,
                                                                 &unrefObject<WebKitFileChooserRequest>);
    auto asked = std::make_shared<browser::FileRequest>(
        wants, self->askingOrigin(), [held](const std::optional<std::vector<browser::Url>>& files) {
          held->finish([&](WebKitFileChooserRequest* r) {
            std::vector<std::string> paths;
            for (const auto& file : files.value_or(std::vector<browser::Url>{})) {
              base::GCharPtr path(g_filename_from_uri(file.text().c_str(), nullptr, nullptr));
              if (path) paths.emplace_back(path.get());
            }
            if (paths.empty()) {
              webkit_file_chooser_request_cancel(r);
              return;
            }
            std::vector<const char*> list;
            for (const auto& p : paths) list.push_back(p.c_str());
            list.push_back(nullptr);
            webkit_file_chooser_request_select_files(r, list.data());
          });
        });
    if (self->callbacks_.onFiles) {
      self->callbacks_.onFiles(std::move(asked));
    } else {
      asked->answer(std::nullopt);
    }
    return TRUE;
  }

  static GtkWidget* create(WebKitWebView* view, WebKitNavigationAction* action, PageRequests* self) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const auto link = uri ? browser::Url::parse(uri) : std::nullopt;
    if (const auto purpose = self->marker_.take()) {
      if (*purpose == MenuWindow::newTab) {
        if (link && self->callbacks_.onMenuOpen) self->callbacks_.onMenuOpen(*link);
      } else if (uri) {
        // The download reaches the window as the view's own: the session reports every download
        // a view starts.
        if (WebKitDownload* download = webkit_web_view_download_uri(view, uri)) g_object_unref(download);
      }
      return nullptr;
    }
    const bool gesture = webkit_navigation_action_is_user_gesture(action);
    if (link && velmora::core::linkTarget(link->scheme()) == velmora_interface::LinkTarget::app) {
      if (allowedByGesture(self->gestures_, gesture, GestureUse::program) && self->callbacks_.onAppLink) {
        self->callbacks_.onAppLink(
            browser::AppLinkRequest{*link, browser::LinkActivation::notClicked, self->pageOrigin()});
      }
      return nullptr;
    }
    // The engine refuses a web page's load of an internal page; a tab made for it would stay blank.
    if (link && lowered(link->scheme()) == internalScheme && lowered(self->pageOrigin().scheme) != internalScheme) {
      log::pages.info("Opened no window for an internal page a web page asked for");
      return nullptr;
    }
    if (!allowedByGesture(self->gestures_, gesture, GestureUse::window)) {
      if (self->callbacks_.onPopupBlocked) self->callbacks_.onPopupBlocked();
      return nullptr;
    }
    return self->open();
  }

  static void readyToShow(WebKitWebView*, PageRequests* self) {
    if (self->callbacks_.onReadyToShow) self->callbacks_.onReadyToShow();
  }

  static void close(WebKitWebView*, PageRequests* self) {
    if (self->madeFor_ == browser::PageMadeFor::pageRequest && self->callbacks_.onClose) {
      self->callbacks_.onClose();
      return;
    }
    log::pages.info("Kept a tab open: its page asked to close it, and no page opened it");
  }
};

PageRequests::PageRequests(WebViewRef view, PageRequestCallbacks callbacks, browser::PageMadeFor madeFor,
                           const base::Clock& clock, WebViewFactory* views, UserGestures* gestures)
    : view_(std::move(view)),
      callbacks_(std::move(callbacks)),
      madeFor_(madeFor),
      views_(views),
      gestures_(gestures),
      marker_(clock) {
  WebKitWebView* v = view_.get();
  handlers_.push_back(g_signal_connect(v, "permission-request", G_CALLBACK(&Signals::permission), this));
  handlers_.push_back(g_signal_connect(v, "script-dialog", G_CALLBACK(&Signals::scriptDialog), this));
  handlers_.push_back(g_signal_connect(v, "run-file-chooser", G_CALLBACK(&Signals::fileChooser), this));
  handlers_.push_back(g_signal_connect(v, "create", G_CALLBACK(&Signals::create), this));
  handlers_.push_back(g_signal_connect(v, "close", G_CALLBACK(&Signals::close), this));
  handlers_.push_back(g_signal_connect(v, "print", G_CALLBACK(&Signals::print), this));
  if (madeFor_ == browser::PageMadeFor::pageRequest) {
    handlers_.push_back(g_signal_connect(v, "ready-to-show", G_CALLBACK(&Signals::readyToShow), this));
  }
}

GtkWidget* PageRequests::open() {
  if (!callbacks_.onOpen || views_ == nullptr) return nullptr;
  WebViewFactory* views = views_;
  WebKitWebView* opener = view_.get();
  // A blank window speaks for the page that opened it: its dialogs name this page's origin.
  const browser::SecurityOrigin origin = askingOrigin();
  // The engine takes the new view's page as the opened window only while this request runs, so
  // the view is made here, in the tab's login group the window chooses.
  auto page =
      callbacks_.onOpen([views, opener, origin](const LoginGroup& group) -> std::shared_ptr<browser::PageNavigator> {
        auto view = views->makePageOpenedWebView(opener, group);
        if (!view) return nullptr;
        rememberOpenerOrigin(view->get(), origin);
        return std::make_shared<WebPage>(*std::move(view));
      });
  WebPage* web = WebPage::of(page.get());
  // The tab's page keeps the view for as long as the tab shows it.
  return web != nullptr ? web->view().widget() : nullptr;
}

PageRequests::~PageRequests() {
  for (unsigned long id : handlers_) g_signal_handler_disconnect(view_.get(), id);
}

browser::SecurityOrigin PageRequests::pageOrigin() const { return originOf(webkit_web_view_get_uri(view_.get())); }

browser::SecurityOrigin PageRequests::askingOrigin() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  browser::SecurityOrigin own = originOf(uri);
  if (!own.host.empty()) return own;
  // A blank document has the origin of the page that made it; the engine names neither.
  const bool blank = uri == nullptr || *uri == '\0' || std::string_view(uri).starts_with("about:");
  const browser::SecurityOrigin* opener = openerOriginOf(view_.get());
  return blank && opener != nullptr ? *opener : own;
}

}  // namespace velmora::pages
