/*
 * Keeps the reference count of a web view in step with the handles to it: adopting and moving
 * leave the count alone, sharing and copying raise it.
 */
#include "shell/pages/WebViewRef.hpp"

#include <webkit/webkit.h>

namespace velmora::pages {

WebViewRef WebViewRef::adopt(WebKitWebView* view) {
  WebViewRef ref;
  ref.view_ = view;
  return ref;
}

WebViewRef WebViewRef::share(WebKitWebView* view) {
  WebViewRef ref;
  ref.view_ = view != nullptr ? WEBKIT_WEB_VIEW(g_object_ref(view)) : nullptr;
  return ref;
}

WebViewRef::WebViewRef(const WebViewRef& other)
    : view_(other.view_ != nullptr ? WEBKIT_WEB_VIEW(g_object_ref(other.view_)) : nullptr) {}

WebViewRef& WebViewRef::operator=(const WebViewRef& other) {
  // The temporary takes its reference before the move assignment releases the old one.
  if (this != &other) *this = WebViewRef(other);
  return *this;
}

WebViewRef& WebViewRef::operator=(WebViewRef&& other) noexcept {
  // Moving onto itself would otherwise release the reference yet keep the pointer.
  if (this != &other) {
    if (view_ != nullptr) g_object_unref(view_);
    view_ = std::exchange(other.view_, nullptr);
  }
  return *this;
}

WebViewRef::~WebViewRef() {
  if (view_ != nullptr) g_object_unref(view_);
}

GtkWidget* WebViewRef::widget() const { return GTK_WIDGET(view_); }

}  // namespace velmora::pages
