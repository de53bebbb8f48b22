#pragma once

#include <utility>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;

namespace velmora::pages {

// One strong reference to a web view (the floating reference sunk when it was made). Copies share
// the view; the last one to go releases it. A window puts `widget()` into its page area, which
// takes a reference of its own.
class WebViewRef {
 public:
  WebViewRef() = default;
  // Takes over one reference the caller owns.
  static WebViewRef adopt(WebKitWebView* view);
  // Adds a reference of its own.
  static WebViewRef share(WebKitWebView* view);
  WebViewRef(const WebViewRef& other);
  WebViewRef& operator=(const WebViewRef& other);
  WebViewRef(WebViewRef&& other) noexcept : view_(std::exchange(other.view_, nullptr)) {}
  WebViewRef& operator=(WebViewRef&& other) noexcept;
  ~WebViewRef();

  WebKitWebView* get() const { return view_; }
  GtkWidget* widget() const;
  explicit operator bool() const { return view_ != nullptr; }
  friend bool operator==(const WebViewRef& a, const WebViewRef& b) { return a.view_ == b.view_; }

 private:
  WebKitWebView* view_ = nullptr;
};

}  // namespace velmora::pages
