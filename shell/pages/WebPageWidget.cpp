/*
 * Wraps a newly made WebKit view as a gtkmm widget and turns its load-finished event into a plain
 * signal.
 */
#include "shell/pages/WebPageWidget.hpp"

#include <webkit/webkit.h>

#include <string>

namespace velmora {

namespace {
void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<WebPageWidget*>(self)->signalFinishedLoading().emit();
}
}  // namespace

WebPageWidget::WebPageWidget() : Gtk::Widget(GTK_WIDGET(webkit_web_view_new())) {
  set_hexpand(true);
  set_vexpand(true);
  loadChangedHandler_ = g_signal_connect(gobj(), "load-changed", G_CALLBACK(onLoadChanged), this);
}

// The handler holds a raw pointer to this wrapper, so it is disconnected before the signal it
// emits is destroyed.
WebPageWidget::~WebPageWidget() {
  if (gobj() != nullptr && loadChangedHandler_ != 0) g_signal_handler_disconnect(gobj(), loadChangedHandler_);
}

void WebPageWidget::loadHtml(std::string_view html, std::string_view baseUri) {
  // A string_view need not end in a null character, hence the copies.
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(gobj()), std::string(html).c_str(), std::string(baseUri).c_str());
}

}  // namespace velmora
