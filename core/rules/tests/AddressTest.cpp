#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/rules/address/DisplayAddress.hpp"
#include "core/rules/address/ResolveAddress.hpp"
#include "core/rules/address/WebAddress.hpp"

namespace vi = velmora_interface;
namespace address = velmora_core::address;

namespace {

// The address typed text resolves to, or nothing when it is not an address.
std::optional<std::string> resolved(std::string_view input) {
  const vi::ResolvedAddress result = address::resolve_address(input);
  if (const auto* load = std::get_if<vi::ResolvedAddress::Load>(&result.value)) return load->url;
  return std::nullopt;
}

struct ResolveCase {
  std::string input;
  std::optional<std::string> url;
};

}  // namespace

TEST(ResolveAddress, Cases) {
  const std::string label63(63, 'a');
  const std::string label64(64, 'a');
  const ResolveCase cases[] = {
      {"  news.test  ", "https://news.test"},
      {"Shop.TEST/Path?q=1#top", "https://Shop.TEST/Path?q=1#top"},
      {"\u00A0news.test\u3000", "https://news.test"},
      // Kept schemes pass unchanged, but never alone.
      {"http://", std::nullopt},
      {"velmora://", std::nullopt},
      {"HTTP://x", "HTTP://x"},
      {"velmora://welcome", "velmora://welcome"},
      {"https://a b", std::nullopt},
      // Local names and addresses load over http.
      {"localhost", "http://localhost"},
      {"LOCALHOST:3000/x", "http://LOCALHOST:3000/x"},
      {"app.localhost", "http://app.localhost"},
      {"192.168.0.1:8080", "http://192.168.0.1:8080"},
      {"[::1]", "http://[::1]"},
      {"[::1]:8080/x", "http://[::1]:8080/x"},
      {"[2001:db8::1]", "http://[2001:db8::1]"},
      {"[]", std::nullopt},
      {"[::1", std::nullopt},
      {"[::1]x", std::nullopt},
      {"[::1]:", std::nullopt},
      {"[fe80::1%en0]", std::nullopt},
      {"[1.2.3.4]", std::nullopt},
      // Ports.
      {"news.test:", std::nullopt},
      {"news.test:65536", std::nullopt},
      {"news.test:99999999999999999999", std::nullopt},
      {"news.test:+80", std::nullopt},
      {"news.test:8a", std::nullopt},
      {"news.test:1:2", std::nullopt},
      {"news.test:0", "https://news.test:0"},
      {"news.test:065535", "https://news.test:065535"},
      {":80", std::nullopt},
      // Host names.
      {"foo", std::nullopt},
      {"a.b", std::nullopt},
      {"1.2.3", std::nullopt},
      {"256.1.1.1", std::nullopt},
      {"-a.test", std::nullopt},
      {"a-.test", std::nullopt},
      {"news.test.", std::nullopt},
      {"a..test", std::nullopt},
      {"my_app.localhost", std::nullopt},
      {"mailto:someone", std::nullopt},
      {"about:blank", std::nullopt},
      {"/path", std::nullopt},
      {"?q", std::nullopt},
      {"me@news.test", std::nullopt},
      {label63 + ".test", "https://" + label63 + ".test"},
      {label64 + ".test", std::nullopt},
      {"bücher.test", "https://bücher.test"},
      {"xn--bcher-kva.test", "https://xn--bcher-kva.test"},
      {"news.t1", std::nullopt},
      {"news.ελ", "https://news.ελ"},
      {"new york.test", std::nullopt},
      {"", std::nullopt},
      {" \t\n\u2028", std::nullopt},
      // Ill-formed bytes are never letters, and nothing reads past the end.
      {"news.te\xC3", std::nullopt},
      {"ne\xFFws.test", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resolved(c.input), c.url) << "input: " << c.input;
}

TEST(WebAddress, SplitsSchemeHostAndRest) {
  const auto parts = address::split_web_address("HTTPS://user:secret@News.test:8443/a?b#c");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->scheme, "https://");
  EXPECT_EQ(parts->host, "News.test:8443");
  EXPECT_EQ(parts->rest, "/a?b#c");
  EXPECT_EQ(address::split_web_address("http://news.test?q")->rest, "?q");
  EXPECT_FALSE(address::split_web_address("http://"));
  EXPECT_FALSE(address::split_web_address("https://user@/x"));
  EXPECT_FALSE(address::split_web_address("ftp://news.test"));
  EXPECT_FALSE(address::split_web_address("news.test"));
}

TEST(WebAddress, Ipv4) {
  EXPECT_TRUE(address::is_ipv4_address("127.0.0.1"));
  EXPECT_TRUE(address::is_ipv4_address("010.0.0.255"));
  EXPECT_FALSE(address::is_ipv4_address("1.2.3"));
  EXPECT_FALSE(address::is_ipv4_address("256.1.1.1"));
  EXPECT_FALSE(address::is_ipv4_address("1.2.3.4.5"));
  EXPECT_FALSE(address::is_ipv4_address("1..3.4"));
  EXPECT_FALSE(address::is_ipv4_address("1.2.3.0001"));
  EXPECT_FALSE(address::is_ipv4_address(""));
}

TEST(DisplayAddress, Cases) {
  struct Case {
    std::string url;
    bool provisional;
    bool onlySecure;
    vi::AddressParts parts;
  };
  using S = vi::AddressSecurity;
  const Case cases[] = {
      {"https://www.news.test/", false, true, {S::secure, "www.news.test", ""}},
      {"https://www.news.test/", false, false, {S::unmarked, "www.news.test", ""}},
      {"https://news.test/a", true, true, {S::unmarked, "news.test", "/a"}},
      {"http://news.test/a?b", false, false, {S::notSecure, "news.test", ""}},
      {"http://news.test/a?b", true, false, {S::unmarked, "news.test", "/a?b"}},
      {"http://LOCALHOST:3000/x", false, false, {S::unmarked, "LOCALHOST:3000", "/x"}},
      {"http://app.localhost/x", false, false, {S::unmarked, "app.localhost", "/x"}},
      {"http://127.0.0.1/", false, false, {S::unmarked, "127.0.0.1", ""}},
      {"http://[::1]:8080/", false, false, {S::unmarked, "[::1]:8080", ""}},
      {"http://127.1/", false, false, {S::notSecure, "127.1", ""}},
      {"http://[::2]/", false, false, {S::notSecure, "[::2]", ""}},
      {"http://[::1/", false, false, {S::notSecure, "[::1", ""}},
      {"http://me:secret@news.test/a", true, false, {S::unmarked, "news.test", "/a"}},
      {"velmora://welcome", false, true, {S::unmarked, "velmora://welcome", ""}},
      {"about:blank", false, false, {S::unmarked, "about:blank", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(address::display_address(c.url, c.provisional, c.onlySecure), c.parts) << "url: " << c.url;
  }
}
