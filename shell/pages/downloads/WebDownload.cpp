#include "shell/pages/downloads/WebDownload.hpp"

#include <webkit/webkit.h>

#include "shell/downloads/DownloadSaver.hpp"
#include "shell/downloads/EngineDownload.hpp"
#include "shell/pages/LoadError.hpp"

namespace velmora::pages {

namespace {

// The engine's side of a download for the saver; holds a reference to the WebKit download.
class WebEngineDownload final : public downloads::EngineDownload {
 public:
  explicit WebEngineDownload(WebKitDownload* download) : download_(WEBKIT_DOWNLOAD(g_object_ref(download))) {}
  ~WebEngineDownload() override { g_object_unref(download_); }
  WebEngineDownload(const WebEngineDownload&) = delete;
  WebEngineDownload& operator=(const WebEngineDownload&) = delete;

  void cancel() override { webkit_download_cancel(download_); }
  std::uint64_t receivedBytes() const override { return webkit_download_get_received_data_length(download_); }
  std::optional<std::uint64_t> declaredLength() const override;

 private:
  WebKitDownload* download_;
};

std::optional<std::uint64_t> WebEngineDownload::declaredLength() const {
  WebKitURIResponse* response = webkit_download_get_response(download_);
  SoupMessageHeaders* headers = response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
  if (headers == nullptr || soup_message_headers_get_encoding(headers) != SOUP_ENCODING_CONTENT_LENGTH) {
    return std::nullopt;
  }
  // The engine writes decoded bytes; a declared length of an encoded body does not count them.
  const char* encoding = soup_message_headers_get_one(headers, "Content-Encoding");
  if (encoding != nullptr && g_ascii_strcasecmp(encoding, "identity") != 0) return std::nullopt;
  return static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
}

constexpr const char* kRelayKey = "velmora-download-relay";

// Lives as data of the WebKit download; the saver may end before the download object does.
struct Relay {
  std::weak_ptr<downloads::DownloadSaver> saver;
};

// The response's length, or -1: WebKitGTK reports 0 for a length it does not know.
std::int64_t expectedLength(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 length = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  return length > 0 ? static_cast<std::int64_t>(length) : -1;
}

std::optional<browser::Url> sourceAddress(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const char* uri = response != nullptr ? webkit_uri_response_get_uri(response) : nullptr;
  if (uri == nullptr || *uri == '\0') {
    WebKitURIRequest* request = webkit_download_get_request(download);
    uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  }
  return uri != nullptr ? browser::Url::parse(uri) : std::nullopt;
}

gboolean decideDestination(WebKitDownload* download, gchar* suggested, gpointer data) {
  const auto saver = static_cast<Relay*>(data)->saver.lock();
  const auto file = saver ? saver->chooseDestination(suggested != nullptr ? suggested : "", sourceAddress(download),
                                                     expectedLength(download))
                          : std::nullopt;
  if (!file) {
    // Answering nothing would let the engine pick a place of its own; no destination means no download.
    webkit_download_cancel(download);
    return TRUE;
  }
  // The file is in a new private folder of the saver's: nothing is there to overwrite.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, file->c_str());
  return TRUE;
}

void receivedData(WebKitDownload* download, guint64, gpointer data) {
  if (const auto saver = static_cast<Relay*>(data)->saver.lock()) {
    saver->relayProgress(webkit_download_get_received_data_length(download), expectedLength(download));
  }
}

void finished(WebKitDownload*, gpointer data) {
  if (const auto saver = static_cast<Relay*>(data)->saver.lock()) saver->finished();
}

gboolean failed(WebKitDownload*, GError* error, gpointer data) {
  if (const auto saver = static_cast<Relay*>(data)->saver.lock()) {
    const LoadError translated = translateLoadError(g_quark_to_string(error->domain), error->code);
    saver->failed(translated.domain, translated.code);
  }
  return FALSE;
}

}  // namespace

void saveDownload(downloads::Downloads& downloads, WebKitDownload* download, const std::optional<browser::Url>& page) {
  // A download the page menu started reaches the window twice: as the view's own download and as
  // the menu's. It is saved once; a second relay would leave the first one's handlers dangling.
  if (g_object_get_data(G_OBJECT(download), kRelayKey) != nullptr) return;
  auto* relay = new Relay{downloads.add(std::make_unique<WebEngineDownload>(download), page)};
  g_object_set_data_full(G_OBJECT(download), kRelayKey, relay, [](gpointer data) { delete static_cast<Relay*>(data); });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), relay);
  g_signal_connect(download, "received-data", G_CALLBACK(receivedData), relay);
  g_signal_connect(download, "finished", G_CALLBACK(finished), relay);
  g_signal_connect(download, "failed", G_CALLBACK(failed), relay);
}

}  // namespace velmora::pages
