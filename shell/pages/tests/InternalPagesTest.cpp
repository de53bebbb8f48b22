/*
 * Runs tables of addresses through internalPageFile and welcomeAction, and engine strings through
 * userAgentWithToken. The first two answer an empty optional for an address they do not know. They
 * differ in strictness: the file lookup accepts a trailing slash, a query and another host before
 * a file name, while an action needs the host "welcome" and its exact path.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/pages/InternalPages.hpp"
#include "shell/pages/WebViewFactory.hpp"

namespace velmora::pages {
namespace {

TEST(InternalPages, AddressesNameFilesOfTheOneFolder) {
  struct Case {
    const char* address;
    std::optional<InternalFile> file;
  };
  const Case cases[] = {
      {"velmora://welcome", InternalFile{"welcome.html", "text/html"}},
      {"velmora://welcome/", InternalFile{"welcome.html", "text/html"}},
      {"VELMORA://WELCOME", InternalFile{"welcome.html", "text/html"}},
      {"velmora://welcome/style.css", InternalFile{"style.css", "text/css"}},
      {"velmora://other-host/style.css", InternalFile{"style.css", "text/css"}},
      {"velmora://welcome/bird.svg", InternalFile{"bird.svg", "image/svg+xml"}},
      {"velmora://welcome/font.woff2", InternalFile{"font.woff2", "font/woff2"}},
      {"velmora://welcome?x=1", InternalFile{"welcome.html", "text/html"}},
      {"velmora://welcome/Style.css", std::nullopt},
      {"velmora://welcome/.hidden.css", std::nullopt},
      {"velmora://welcome/a/b.css", std::nullopt},
      {"velmora://welcome/script.js", std::nullopt},
      {"velmora://wel%20come", std::nullopt},
      {"velmora://welcome/%2e%2e%2fsecret.html", std::nullopt},
      // Dot segments are resolved as in any address, never read as a file name.
      {"velmora://welcome/..", InternalFile{"welcome.html", "text/html"}},
      {"velmora:///welcome.html", std::nullopt},
      {"velmora://welcome/noextension", std::nullopt},
      {"http://welcome/welcome.html", std::nullopt},
      {"not an address", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(internalPageFile(c.address), c.file) << c.address;
}

TEST(InternalPages, WelcomeActionsAreExactAddresses) {
  struct Case {
    const char* address;
    std::optional<WelcomeAction> action;
  };
  // Scheme and host match in either letter case, but the path does not: Import-Arc gives nothing.
  // velmora:/import-arc has a single slash, so it carries no host to match.
  const Case cases[] = {
      {"velmora://welcome/import-arc", WelcomeAction::importArc},
      {"velmora://welcome/make-default", WelcomeAction::makeDefault},
      {"VELMORA://Welcome/import-arc", WelcomeAction::importArc},
      {"velmora://welcome/import-arc/", std::nullopt},
      {"velmora://welcome/Import-Arc", std::nullopt},
      {"velmora://other/import-arc", std::nullopt},
      {"velmora:/import-arc", std::nullopt},
      {"https://welcome/import-arc", std::nullopt},
      {"velmora://welcome", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(welcomeAction(c.address), c.action) << c.address;
}

TEST(UserAgent, CarriesTheApplicationTokenOnce) {
  struct Case {
    const char* engine;
    const char* expected;
  };
  // An existing version is replaced, 18.0 becoming 27.2, not followed by a second one. A string
  // without the token gets it after a space, and an empty string becomes the token alone, with no
  // space in front.
  const Case cases[] = {
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15",
       "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/27.2 Safari/605.1.15"},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)",
       "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/27.2 Safari/605.1.15"},
      {"", "Version/27.2 Safari/605.1.15"},
  };
  for (const Case& c : cases) EXPECT_EQ(userAgentWithToken(c.engine), c.expected);
  // The inner call's result already ends with the token, so the outer call must find it and change
  // nothing.
  const std::string twice = userAgentWithToken(userAgentWithToken(cases[0].engine));
  EXPECT_EQ(twice, cases[0].expected);
}

}  // namespace
}  // namespace velmora::pages
