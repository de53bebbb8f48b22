/*
 * Feeds filter lines to the converter and checks the content rule made from each, or the reason it
 * was skipped. Single lines go through convert_filter_line(), which answers a rule with its kind
 * or a skip reason. Whole texts go through convert_filter_list(), which joins the rules into one
 * JSON array, orders them by kind and counts what was left out.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/privacy/FilterListConverter.hpp"

namespace velmora::privacy {
namespace {

using nlohmann::json;

TEST(FilterListConverterTest, ConvertsEachSupportedForm) {
  struct Case {
    const char* line;
    RuleKind kind;
    const char* rule;
  };
  // A leading "||" becomes a prefix for any scheme and optional subdomains: ads.example.com and
  // x.ads.example.com match, bads.example.com doesn't. The "^" has to match one separator
  // character, such as the "/" after the host. Domains are lower-cased and get a leading "*". One
  // raw string is delimited with "j" because its selector contains a parenthesis followed by a
  // quote, which would end the plain form early.
  const Case cases[] = {
      {"||ads.example.com^", RuleKind::block,
       R"({"trigger":{"url-filter":"^[^:]+://+([^:/]+\\.)?ads\\.example\\.com[^-.%_a-zA-Z0-9]"},"action":{"type":"block"}})"},
      {"/banner/*/ad.gif", RuleKind::block,
       R"({"trigger":{"url-filter":"/banner/.*/ad\\.gif"},"action":{"type":"block"}})"},
      {"|https://x.test/a?b=1|", RuleKind::block,
       R"({"trigger":{"url-filter":"^https://x\\.test/a\\?b=1$"},"action":{"type":"block"}})"},
      {"||track.test^$third-party,script,image", RuleKind::block,
       R"({"trigger":{"url-filter":"^[^:]+://+([^:/]+\\.)?track\\.test[^-.%_a-zA-Z0-9]","load-type":["third-party"],"resource-type":["image","script"]},"action":{"type":"block"}})"},
      {"/pixel.$~third-party,domain=a.test|B.test", RuleKind::block,
       R"({"trigger":{"url-filter":"/pixel\\.","load-type":["first-party"],"if-domain":["*a.test","*b.test"]},"action":{"type":"block"}})"},
      {"-ad-$domain=~news.test,xmlhttprequest,match-case", RuleKind::block,
       R"({"trigger":{"url-filter":"-ad-","unless-domain":["*news.test"],"resource-type":["raw"],"url-filter-is-case-sensitive":true},"action":{"type":"block"}})"},
      {"@@||cdn.test/ad.js$script", RuleKind::exception,
       R"({"trigger":{"url-filter":"^[^:]+://+([^:/]+\\.)?cdn\\.test/ad\\.js","resource-type":["script"]},"action":{"type":"ignore-previous-rules"}})"},
      {"@@||shop.test^$document", RuleKind::exception,
       R"({"trigger":{"url-filter":".*","if-domain":["*shop.test"]},"action":{"type":"ignore-previous-rules"}})"},
      {"##.ad-banner", RuleKind::hide,
       R"({"trigger":{"url-filter":".*"},"action":{"type":"css-display-none","selector":".ad-banner"}})"},
      {"news.test,Blog.test##div[id^=\"ad:\"] > a:not(.keep)", RuleKind::hide,
       R"j({"trigger":{"url-filter":".*","if-domain":["*news.test","*blog.test"]},"action":{"type":"css-display-none","selector":"div[id^=\"ad:\"] > a:not(.keep)"}})j"},
      {"~forum.test##.sponsor", RuleKind::hide,
       R"({"trigger":{"url-filter":".*","unless-domain":["*forum.test"]},"action":{"type":"css-display-none","selector":".sponsor"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto converted = convert_filter_line(c.line);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(converted->kind, c.kind);
    // Comparing parsed JSON makes key order and spacing irrelevant, but array order still counts:
    // "script,image" must come out as image, then script.
    EXPECT_EQ(converted->rule, json::parse(c.rule));
  }
}

TEST(FilterListConverterTest, SkipsWhatTheRulesCannotExpress) {
  struct Case {
    const char* line;
    FilterSkip skip;
  };
  const Case cases[] = {
      {"! Title: a comment", FilterSkip::comment},
      {"[Adblock Plus 2.0]", FilterSkip::comment},
      {"   ", FilterSkip::comment},
      {"||ads.test^$csp=script-src 'none'", FilterSkip::unsupportedOption},
      {"||ads.test^$redirect=noop.js", FilterSkip::unsupportedOption},
      {"||ads.test^$domain=a.test|~b.a.test", FilterSkip::unsupportedOption},
      {"||ads.test^$domain=google.*", FilterSkip::unsupportedOption},
      {"||ads.test^$script,~image", FilterSkip::unsupportedOption},
      {"google.*##.ad", FilterSkip::unsupportedOption},
      {"/ad[0-9]+\\.js/", FilterSkip::unsupportedSyntax},
      {"example.test#@#.ad", FilterSkip::unsupportedSyntax},
      {"example.test##+js(abort-on-property-read, ads)", FilterSkip::unsupportedSyntax},
      {"example.test#?#div:-abp-has(.ad)", FilterSkip::unsupportedSyntax},
      {"example.test##div:has-text(Sponsored)", FilterSkip::unsupportedSyntax},
      {"example.test##.x::before", FilterSkip::unsupportedSyntax},
      {"example.test$$script[data-ad]", FilterSkip::unsupportedSyntax},
      {"||r\xc3\xa9klame.test^", FilterSkip::notAscii},
      {"caf\xc3\xa9.test##.ad", FilterSkip::notAscii},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto converted = convert_filter_line(c.line);
    ASSERT_FALSE(converted.has_value());
    EXPECT_EQ(converted.error(), c.skip);
  }
}

TEST(FilterListConverterTest, NegatedTypesBecomeTheOtherTypes) {
  // A rule can only list the types it applies to, so excluding two types is written as the seven
  // others, in the converter's fixed order.
  auto converted = convert_filter_line("||x.test^$~script,~image");
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->rule["trigger"]["resource-type"],
            json::parse(R"(["style-sheet","font","raw","media","popup","ping","websocket"])"));
}

TEST(FilterListConverterTest, PutsExceptionsAfterTheRulesTheyUndoAndCountsTheRest) {
  // Mixes both line endings and puts the exception ahead of the rules, where a converter that kept
  // the order of the text would leave it without effect: "ignore-previous-rules" acts only on
  // rules before it.
  const char* list =
      "! EasyList snippet\r\n"
      "@@||good.test/ads.js\r\n"
      "##.banner\n"
      "||ads.test^\n"
      "||x.test^$rewrite=abp-resource:blank-js\n"
      "/re?gex/\n"
      "||\xe5\xba\x83\xe5\x91\x8a.test^\n"
      "||tracker.test^$third-party\n";
  auto result = convert_filter_list(list);
  // The eight lines are all accounted for: two block, one hides, one is an exception, three are
  // skipped for three different reasons, and the comment appears in none of these counts.
  EXPECT_EQ(result.blockRules, 2u);
  EXPECT_EQ(result.hideRules, 1u);
  EXPECT_EQ(result.exceptionRules, 1u);
  EXPECT_EQ(result.rules(), 4u);
  EXPECT_EQ(result.skippedOptions, 1u);
  EXPECT_EQ(result.skippedSyntax, 1u);
  EXPECT_EQ(result.refusedNotAscii, 1u);
  auto rules = json::parse(result.json);
  ASSERT_EQ(rules.size(), 4u);
  std::vector<std::string> actions;
  for (const auto& rule : rules) actions.push_back(rule["action"]["type"]);
  // The hiding rule stood before both blocking rules in the text and comes after them here, so the
  // output is grouped by kind, exceptions last.
  EXPECT_EQ(actions, (std::vector<std::string>{"block", "block", "css-display-none", "ignore-previous-rules"}));
  // The cast matters where char is signed: a byte such as 0xE5 would be negative there and pass as
  // less than 0x80.
  EXPECT_TRUE(
      std::all_of(result.json.begin(), result.json.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST(FilterListConverterTest, AnEmptyListIsAnEmptyRuleList) {
  auto result = convert_filter_list("");
  // Still a valid JSON array, not an empty text.
  EXPECT_EQ(result.json, "[]");
  EXPECT_EQ(result.rules(), 0u);
}

}  // namespace
}  // namespace velmora::privacy
