#include "shell/browser/Url.hpp"

#include <glib.h>

#include <memory>

#include "shell/base/AbsoluteAddress.hpp"

namespace velmora::browser {

namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct FreeText {
  void operator()(char* text) const { g_free(text); }
};

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (!base::isAbsoluteAddress(text)) return std::nullopt;
  const std::string owned(text);
  std::unique_ptr<GUri, UriUnref> uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return std::nullopt;
  Url url;
  url.text_ = owned;
  url.scheme_ = g_uri_get_scheme(uri.get());
  // An empty host ("file:///") counts as none, as for an address without one.
  if (const char* host = g_uri_get_host(uri.get()); host && *host) {
    std::string value(host);
    // GLib keeps an international name as written in encoded mode; the address carries its ASCII form.
    if (g_hostname_is_non_ascii(value.c_str())) {
      std::unique_ptr<char, FreeText> ascii(g_hostname_to_ascii(value.c_str()));
      if (ascii) value = ascii.get();
    }
    url.host_ = std::move(value);
  }
  if (const int port = g_uri_get_port(uri.get()); port >= 0) url.port_ = port;
  url.path_ = g_uri_get_path(uri.get());
  return url;
}

std::string Url::lastPathComponent() const {
  if (path_.empty() || path_.back() == '/') return {};
  const auto slash = path_.rfind('/');
  const std::string encoded = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::unique_ptr<char, FreeText> decoded(g_uri_unescape_string(encoded.c_str(), nullptr));
  return decoded ? std::string(decoded.get()) : encoded;
}

bool Url::isFile() const { return g_ascii_strcasecmp(scheme_.c_str(), "file") == 0; }

}  // namespace velmora::browser
