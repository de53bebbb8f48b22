// A small module the web engine loads into each of its web processes. It tells every page's web
// view which process serves the page, so that the browser can give each tab the memory of its own
// process. It speaks only through the engine's own page messages: a connection of its own (D-Bus or
// otherwise) would not survive the web process's sandbox.
#include <unistd.h>
#include <webkit/webkit-web-process-extension.h>

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "shell/memory/ProcessIdentity.hpp"
#include "shell/pages/memory/ProcessReportMessage.hpp"

namespace {

namespace message = velmora::pages::processmessage;

// The sandbox gives the process a pid namespace of its own; its getpid() counts in that namespace.
std::optional<velmora::memory::ProcessIdentity> ownIdentity() {
  std::array<char, 64> link{};
  ssize_t length = ::readlink("/proc/self/ns/pid", link.data(), link.size() - 1);
  if (length <= 0) return std::nullopt;
  auto inode = velmora::memory::pidNamespaceFromLink(std::string_view(link.data(), static_cast<std::size_t>(length)));
  if (!inode) return std::nullopt;
  return velmora::memory::ProcessIdentity{*inode, static_cast<std::int32_t>(::getpid())};
}

WebKitUserMessage* makeReport(const velmora::memory::ProcessIdentity& identity) {
  GVariant* parameters = g_variant_new(message::processReportType, static_cast<guint64>(identity.pidNamespace),
                                       static_cast<gint32>(identity.pidInNamespace));
  return webkit_user_message_new(message::processReport, parameters);
}

gboolean onPageMessage(WebKitWebPage*, WebKitUserMessage* question, gpointer) {
  if (std::strcmp(webkit_user_message_get_name(question), message::processQuestion) != 0) return FALSE;
  if (auto identity = ownIdentity()) {
    webkit_user_message_send_reply(question, makeReport(*identity));
  } else {
    // An empty answer of the same name: the view keeps no report rather than waiting for one.
    webkit_user_message_send_reply(question, webkit_user_message_new(message::processReport, nullptr));
  }
  return TRUE;
}

void onPageCreated(WebKitWebProcessExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(onPageMessage), nullptr);
  if (auto identity = ownIdentity())
    webkit_web_page_send_message_to_view(page, makeReport(*identity), nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize(WebKitWebProcessExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(onPageCreated), nullptr);
}
