/*
 * Answers requests under the program's own scheme from its resources and recognises the welcome
 * page's action addresses. installInternalPages registers serve with a web context; serve has
 * internalPageFile turn each address into a checked file name and type, looks that file up, and
 * finishes the request with its bytes or, through refuse, with an error. Requests share no state,
 * and the two address functions need no web view.
 */
#include "shell/pages/InternalPages.hpp"

#include <gio/gio.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <array>
#include <utility>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"

namespace velmora::pages {

namespace {

// Ends in a slash because serve appends the file name directly.
constexpr std::string_view resourceFolder = "/org/velmora/Velmora/pages/";

// Doubles as the list of what may be served: an extension without a row here makes
// internalPageFile answer none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> mimeTypes{{
    {"html", "text/html"},
    {"css", "text/css"},
    {"svg", "image/svg+xml"},
    {"woff2", "font/woff2"},
}};

// A slash or percent sign fails, which keeps a name to one component; dots pass, so
// internalPageFile itself refuses a path name that starts with one.
bool acceptableName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
  });
}

// Changes only A to Z, whatever the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return g_ascii_tolower(c); });
  return out;
}

// unique_ptr skips the deleter for null, so a failed parse needs no check here.
struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriDeleter>;

// Parsed without decoding anything, so that "%2e" or "%2F" never turns into a character the name
// rules would have refused.
UriPtr parseEncoded(std::string_view address) {
  // The copy supplies the terminating null byte a view may lack; a failed parse shows only as a
  // null result.
  return UriPtr(g_uri_parse(std::string(address).c_str(), G_URI_FLAGS_ENCODED, nullptr));
}

void refuse(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  log::app.error("No internal page at {}", log::secret(std::string_view(uri != nullptr ? uri : "")));
  GError* error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST,
                                      "No internal page at this address");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::optional<InternalFile> file = internalPageFile(uri != nullptr ? uri : "");
  if (!file) return refuse(request);
  const std::string path = std::string(resourceFolder) + file->name;
  GBytes* bytes = g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) return refuse(request);
  const gsize size = g_bytes_get_size(bytes);
  base::GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference to the bytes, so the one from the lookup is dropped here.
  g_bytes_unref(bytes);
  base::GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_content_type(response.get(), file->mimeType.c_str());
  // Text types also name their charset, so a style sheet goes out as text/css with charset utf-8;
  // images and fonts carry the bare type.
  if (file->mimeType.starts_with("text/")) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    GHashTable* params = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(params, const_cast<char*>("charset"), const_cast<char*>("utf-8"));
    soup_message_headers_set_content_type(headers, file->mimeType.c_str(), params);
    g_hash_table_unref(params);
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  }
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

std::optional<InternalFile> internalPageFile(std::string_view address) {
  const UriPtr uri = parseEncoded(address);
  if (!uri || lower(g_uri_get_scheme(uri.get())) != internalScheme) return std::nullopt;
  const char* rawHost = g_uri_get_host(uri.get());
  const std::string host = lower(rawHost != nullptr ? rawHost : "");
  // An address without a host gives an empty name and is refused here, even when its path names a
  // file.
  if (!acceptableName(host)) return std::nullopt;
  const std::string_view path = g_uri_get_path(uri.get());
  std::string name;
  if (path.empty() || path == "/") {
    name = host + ".html";
  } else {
    if (!path.starts_with('/')) return std::nullopt;
    const std::string_view rest = path.substr(1);
    // "/a/b.css" leaves "a/b.css", whose slash is refused.
    if (!acceptableName(rest) || rest.starts_with('.')) return std::nullopt;
    name = rest;
  }
  // The last dot decides: "app.min.css" counts as "css", while a name ending in a dot has an empty
  // extension and finds no type.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string extension = lower(std::string_view(name).substr(dot + 1));
  for (const auto& [suffix, type] : mimeTypes)
    if (suffix == extension) return InternalFile{name, std::string(type)};
  return std::nullopt;
}

std::optional<WelcomeAction> welcomeAction(std::string_view address) {
  const UriPtr uri = parseEncoded(address);
  if (!uri || lower(g_uri_get_scheme(uri.get())) != internalScheme) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || lower(host) != "welcome") return std::nullopt;
  const std::string_view path = g_uri_get_path(uri.get());
  if (path == "/import-arc") return WelcomeAction::importArc;
  if (path == "/make-default") return WelcomeAction::makeDefault;
  return std::nullopt;
}

void installInternalPages(WebKitWebContext* context) {
  const std::string scheme(internalScheme);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_local(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &serve, nullptr, nullptr);
}

}  // namespace velmora::pages
