#include <gtest/gtest.h>

#include <string>

#include "core/rules/permissions/PermissionDecision.hpp"
#include "core/rules/permissions/SiteKey.hpp"

namespace permissions = velmora_core::permissions;
namespace vi = velmora_interface;

TEST(Permissions, SiteKey) {
  struct Case {
    std::string scheme;
    std::string host;
    std::uint16_t port;
    std::string key;
  };
  const Case cases[] = {
      {"HTTPS", "News.Test", 443, "https://news.test"},
      {"HTTPS", "News.Test", 0, "https://news.test"},
      {"https", "news.test", 8443, "https://news.test:8443"},
      {"http", "localhost", 80, "http://localhost"},
      {"http", "localhost", 443, "http://localhost:443"},
      {"http", "localhost", 8080, "http://localhost:8080"},
      {"https", "files.test", 80, "https://files.test:80"},
      {"http", "::1", 8080, "http://[::1]:8080"},
      {"http", "[::1]", 8080, "http://[::1]:8080"},
      {"http", "FE80::A", 0, "http://[fe80::a]"},
      {"file", "", 0, "file://"},
      {"file", "", 7, "file://:7"},
      {"ws", "chat.test", 80, "ws://chat.test:80"},
      {"ftp", "files.test", 21, "ftp://files.test:21"},
      {"velmora", "welcome", 0, "velmora://welcome"},
      // Only ASCII letters change case.
      {"https", "\u00C9cole.Test", 0, "https://\u00C9cole.test"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(permissions::site_key(c.scheme, c.host, c.port), c.key) << c.scheme << " " << c.host << " " << c.port;
  }
}

TEST(Permissions, SiteParts) {
  struct Case {
    std::string text;
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;
  };
  const Case cases[] = {
      {"https://news.test", "https", "news.test", std::nullopt},
      {"http://a.test:8080", "http", "a.test", 8080},
      {"http://[::1]", "http", "[::1]", std::nullopt},
      {"http://[::1]:8080", "http", "[::1]", 8080},
      {"http://a.test:+80", "http", "a.test", 80},
      {"http://a.test:065535", "http", "a.test", 65535},
      {"http://a.test:", "http", "a.test", std::nullopt},
      {"http://a.test:-1", "http", "a.test", std::nullopt},
      {"http://a.test:+", "http", "a.test", std::nullopt},
      {"http://a.test:99999", "http", "a.test", std::nullopt},
      {"http://a.test:8a", "http", "a.test", std::nullopt},
      {"http://a.test:++8", "http", "a.test", std::nullopt},
      {"velmora://welcome", "velmora", "welcome", std::nullopt},
      {"plain", "", "plain", std::nullopt},
      {"plain:80", "", "plain:80", std::nullopt},
      {"", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parts = permissions::site_parts(c.text);
    EXPECT_EQ(parts.scheme, c.scheme) << c.text;
    EXPECT_EQ(parts.host, c.host) << c.text;
    EXPECT_EQ(parts.port, c.port) << c.text;
  }
}

namespace {

using Kind = vi::PermissionKind;
using Answer = vi::PermissionAnswer;

vi::PermissionDecision ask(std::vector<Kind> kinds) {
  return vi::PermissionDecision{vi::PermissionDecision::Ask{std::move(kinds)}};
}
const vi::PermissionDecision allow{vi::PermissionDecision::Allow{}};
const vi::PermissionDecision deny{vi::PermissionDecision::Deny{}};

}  // namespace

TEST(Permissions, Decision) {
  struct Case {
    std::vector<Kind> asked;
    std::vector<vi::RememberedPermission> remembered;
    std::vector<vi::RememberedPermission> thisPage;
    vi::PermissionDecision decision;
  };
  const Case cases[] = {
      {{Kind::camera}, {{Kind::camera, Answer::allow}}, {}, allow},
      {{Kind::camera, Kind::microphone}, {{Kind::camera, Answer::allow}}, {}, ask({Kind::microphone})},
      {{Kind::camera, Kind::microphone}, {{Kind::camera, Answer::allow}}, {{Kind::microphone, Answer::deny}}, deny},
      {{Kind::microphone, Kind::camera}, {}, {}, ask({Kind::camera, Kind::microphone})},
      {{Kind::camera}, {{Kind::camera, Answer::allow}}, {{Kind::camera, Answer::deny}}, allow},
      {{Kind::camera}, {{Kind::camera, Answer::deny}}, {}, deny},
      {{}, {{Kind::camera, Answer::allow}}, {{Kind::microphone, Answer::allow}}, deny},
      {{}, {}, {}, deny},
      {{Kind::camera, Kind::camera, Kind::microphone}, {}, {}, ask({Kind::camera, Kind::microphone})},
      {{Kind::camera, Kind::microphone}, {}, {{Kind::microphone, Answer::deny}}, deny},
      // The first entry of a kind counts.
      {{Kind::camera}, {{Kind::camera, Answer::allow}, {Kind::camera, Answer::deny}}, {}, allow},
      {{Kind::microphone}, {}, {{Kind::microphone, Answer::deny}, {Kind::microphone, Answer::allow}}, deny},
      {{Kind::camera, Kind::microphone}, {{Kind::microphone, Answer::allow}}, {{Kind::camera, Answer::allow}}, allow},
  };
  int row = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(permissions::permission_decision(c.asked, c.remembered, c.thisPage), c.decision) << "case " << row;
    ++row;
  }
}
