/*
 * Covers how camera and microphone requests are decided, worded and listed for sites. A site is
 * identified by a text key built from scheme, host and port; `site_parts` splits such a key again,
 * and the prompt and the saved list show it in a shorter form. A decision combines the kinds asked
 * for with the remembered answers and those given on the current page. The order of kinds, camera
 * before microphone, recurs in the questions, the words and the sorted rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/rules/permissions/PermissionDecision.hpp"
#include "core/rules/permissions/PermissionWords.hpp"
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
  // The key must come out the same for each spelling of a site, or a saved answer would not be
  // found again. Scheme and host are therefore lowered, and port 0 or the default for http or
  // https is left out. The default belongs to the scheme: http on 443 keeps its port, as does
  // https on 80. Other schemes have no default here, so ws keeps 80. IPv6 hosts are bracketed
  // once.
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
  // A bad port does not spoil the host: "a.test:99999" and "a.test:-1" both give "a.test" with no
  // port. One leading plus sign and leading zeros are accepted, so "065535" reads as 65535. Colons
  // within brackets belong to the host. Text without "://" becomes the host as a whole, which is
  // why "plain:80" is not split.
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

// The kinds are compared in order, so callers list the camera first.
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
  // Remembered answers are looked up before those of the page: camera allowed there and denied on
  // the page gives allow. One denied kind denies the whole request, even when another is still
  // unanswered. Otherwise the unanswered kinds are asked about, without repeats and with the
  // camera first, whatever order they came in. An empty request is denied, so having no kinds
  // never counts as having all of them allowed.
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
  // Rows have no short label of their own, so a counter from 0 identifies the one that failed.
  int row = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(permissions::permission_decision(c.asked, c.remembered, c.thisPage), c.decision) << "case " << row;
    ++row;
  }
}

TEST(Permissions, PromptWords) {
  struct Case {
    std::vector<Kind> kinds;
    std::string site;
    vi::PromptWordsRecord words;
  };
  const Case cases[] = {
      {{},
       "https://news.test",
       {"news.test", "wants to use your camera", "Allow camera", "Don't allow", "Remember for this site",
        "Camera access"}},
      {{Kind::microphone},
       "velmora://welcome",
       {"velmora://welcome", "wants to use your microphone", "Allow microphone", "Don't allow",
        "Remember for this site", "Microphone access"}},
      {{Kind::microphone, Kind::camera},
       "http://localhost:8080",
       {"localhost:8080", "wants to use your camera and microphone", "Allow both", "Don't allow",
        "Remember for this site", "Camera and microphone access"}},
      {{Kind::camera, Kind::camera},
       "https://user@news.test:8443",
       {"news.test:8443", "wants to use your camera", "Allow camera", "Don't allow", "Remember for this site",
        "Camera access"}},
  };
  for (const auto& c : cases) EXPECT_EQ(permissions::prompt_words(c.kinds, c.site), c.words) << c.site;
}

TEST(Permissions, SavedRowsAreOrderedByHostSchemePortAndKind) {
  // The input is deliberately out of order, with the microphone before the camera for the same
  // site, so that each sort key has something to move.
  const std::vector<vi::SavedPermission> saved{
      {"https://b.test", Kind::microphone, Answer::allow}, {"http://a.test:8080", Kind::camera, Answer::deny},
      {"http://a.test", Kind::microphone, Answer::allow},  {"http://a.test", Kind::camera, Answer::allow},
      {"https://a.test", Kind::camera, Answer::deny},
  };
  auto rows = permissions::saved_permission_rows(saved);
  std::vector<std::pair<std::string, Kind>> order;
  for (const auto& row : rows) order.emplace_back(row.site, row.kind);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, Kind>>{{"http://a.test", Kind::camera},
                                                              {"http://a.test", Kind::microphone},
                                                              {"http://a.test:8080", Kind::camera},
                                                              {"https://a.test", Kind::camera},
                                                              {"https://b.test", Kind::microphone}}));
  // `site` keeps the full key so the row can still be traced to its saved entry, while the display
  // and spoken texts leave out the scheme.
  EXPECT_EQ(rows[2], (vi::SavedPermissionRowRecord{"http://a.test:8080", Kind::camera, Answer::deny, "a.test:8080",
                                                   "Camera", "Camera for a.test:8080"}));
  EXPECT_EQ(rows[4].spoken, "Microphone for b.test");

  // Hosts decide before schemes; a host that is a prefix of another comes first; equal rows keep
  // their order; texts that are not site keys still get rows.
  rows = permissions::saved_permission_rows({{"https://b.test", Kind::camera, Answer::allow},
                                             {"http://c.test", Kind::camera, Answer::allow},
                                             {"https://bb.test", Kind::camera, Answer::allow},
                                             {"velmora://welcome", Kind::camera, Answer::deny},
                                             {"https://b.test", Kind::camera, Answer::deny},
                                             {"http://[::1]:8080", Kind::microphone, Answer::allow}});
  std::vector<std::string> sites;
  // The two b.test rows have the same sort keys and differ just in their answer. The added " deny"
  // makes their order visible, which shows that the sort is stable.
  for (const auto& row : rows) sites.push_back(row.site + (row.answer == Answer::deny ? " deny" : ""));
  EXPECT_EQ(sites, (std::vector<std::string>{"http://[::1]:8080", "https://b.test", "https://b.test deny",
                                             "https://bb.test", "http://c.test", "velmora://welcome deny"}));
  // A key outside http and https is displayed whole, as in the prompt.
  EXPECT_EQ(rows[5].host, "velmora://welcome");

  EXPECT_TRUE(permissions::saved_permission_rows({}).empty());
}

// These words depend on no input. The hint quotes the label "Remember for this site" that
// `prompt_words` puts on the prompt, so the two have to change together.
TEST(Permissions, SavedPermissionWords) {
  EXPECT_EQ(permissions::saved_permission_words(),
            (vi::SavedPermissionWordsRecord{"Allowed", "Not allowed", "Ask next time",
                                            "Sites you answer with Remember for this site show here.",
                                            "Velmora can't read saved permissions this launch."}));
}
