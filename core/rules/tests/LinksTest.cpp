#include <gtest/gtest.h>

#include <string>

#include "core/rules/links/LinkRules.hpp"

namespace vi = velmora_interface;
namespace links = velmora_core::links;

TEST(Links, LinkOpening) {
  struct Case {
    vi::LinkClick click;
    vi::LinkOpening opening;
  };
  // Fields: newWindow, link, command, shift, middleButton, option, webAddress.
  const Case cases[] = {
      {{false, true, false, false, false, false, true}, vi::LinkOpening::asAsked},
      {{true, true, false, false, false, false, true}, vi::LinkOpening::asAsked},
      {{false, true, true, false, false, false, true}, vi::LinkOpening::newTabBehind},
      {{false, true, true, true, false, false, true}, vi::LinkOpening::newTab},
      {{false, true, false, false, true, false, true}, vi::LinkOpening::newTabBehind},
      {{false, true, false, true, true, false, true}, vi::LinkOpening::newTab},
      {{false, true, false, false, false, true, true}, vi::LinkOpening::download},
      {{false, true, true, false, false, true, true}, vi::LinkOpening::newTabBehind},
      // Not a followed web link: the page goes ahead whatever keys are held.
      {{false, true, true, true, true, true, false}, vi::LinkOpening::asAsked},
      {{false, false, true, false, false, true, true}, vi::LinkOpening::asAsked},
  };
  for (const auto& c : cases) EXPECT_EQ(links::link_opening(c.click), c.opening);
}

TEST(Links, LinkTarget) {
  for (const char* scheme : {"HTTPS", "http", "JavaScript", "Velmora", "", "about", "blob", "data", "file"}) {
    EXPECT_EQ(links::link_target(scheme), vi::LinkTarget::page) << scheme;
  }
  for (const char* scheme : {"mailto", "tel", "ftp", "zoommtg", "httpsxxxxxxxxxxxx", "ht\xFF"}) {
    EXPECT_EQ(links::link_target(scheme), vi::LinkTarget::app) << scheme;
  }
}

TEST(Links, AppLink) {
  EXPECT_EQ(links::app_link("MAILTO", true, false), vi::AppLink::open);
  EXPECT_EQ(links::app_link("mailto", false, false), vi::AppLink::ask);
  EXPECT_EQ(links::app_link("tel", true, false), vi::AppLink::ask);
  EXPECT_EQ(links::app_link("mailto", true, true), vi::AppLink::drop);
  EXPECT_EQ(links::app_link("zoommtg", false, true), vi::AppLink::drop);
}

TEST(Links, IncomingLink) {
  const std::pair<const char*, vi::IncomingLink> cases[] = {
      {"HTTPS://news.test", vi::IncomingLink::web},
      {"http://news.test/a", vi::IncomingLink::web},
      {"https://", vi::IncomingLink::ignore},
      {"About:Blank", vi::IncomingLink::web},
      {"FILE:///home/me/a.html", vi::IncomingLink::file},
      {"mailto:someone", vi::IncomingLink::ignore},
      {"velmora://welcome", vi::IncomingLink::ignore},
      {"news.test", vi::IncomingLink::ignore},
      {"about:blank#x", vi::IncomingLink::ignore},
      {"", vi::IncomingLink::ignore},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(links::incoming_link(url), expected) << url;
}

TEST(Links, DefaultBrowserLine) {
  EXPECT_EQ(links::default_browser_line(true, "Firefox"),
            "Velmora is the default. Links from other apps open in Velmora.");
  EXPECT_EQ(links::default_browser_line(false, "Firefox"),
            "Velmora is not the default. Links from other apps open in Firefox.");
  EXPECT_EQ(links::default_browser_line(false, std::nullopt), "Velmora is not the default.");
}

TEST(Links, AppLinkWords) {
  EXPECT_EQ(links::app_link_words("https", "news.test", 443, "Mail"),
            (vi::AppLinkWordsRecord{"Open Mail?", "news.test wants to open a link in Mail.", "Open Mail", "Cancel"}));
  EXPECT_EQ(links::app_link_words("https", "News.Test", 8443, "Mail").text,
            "news.test:8443 wants to open a link in Mail.");
  EXPECT_EQ(links::app_link_words("http", "::1", 8080, "Zoom").text, "[::1]:8080 wants to open a link in Zoom.");
  EXPECT_EQ(links::app_link_words("https", "", 0, "Mail").text, "This page wants to open a link in Mail.");
}
