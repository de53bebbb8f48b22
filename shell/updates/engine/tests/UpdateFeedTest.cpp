#include <glib.h>
#include <gtest/gtest.h>

#include "shell/updates/engine/UpdateFeed.hpp"

namespace velmora::updates {
namespace {

std::string signature64() {
  const std::string bytes(64, '\x11');
  char* text = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = text;
  g_free(text);
  return out;
}

std::string item(const std::string& version, const std::string& url = "https://dl.velmora.app/v.tar.xz",
                 const std::string& length = "1234", const std::string& signature = signature64(),
                 const std::string& display = "") {
  std::string text = "<item><title>Velmora</title><velmora:version>" + version + "</velmora:version>";
  if (!display.empty()) text += "<velmora:shortVersionString>" + display + "</velmora:shortVersionString>";
  text += "<enclosure url=\"" + url + "\" length=\"" + length + "\" type=\"application/x-xz\" velmora:edSignature=\"" +
          signature + "\"/></item>";
  return text;
}

std::string feed(const std::string& items) {
  return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
         "xmlns:velmora=\"urn:velmora:update:1\"><channel><title>V</title>" +
         items + "</channel></rss>";
}

TEST(UpdateFeedTest, ReadsItemsAndLeavesOutIncompleteOnes) {
  const auto parsed =
      UpdateFeed::parse(feed(item("0.4.0", "https://dl.velmora.app/a.tar.xz", "99", signature64(), "0.4") +
                             item("0.5.0", "http://dl.velmora.app/plain.tar.xz") +  // not https
                             item("0.6.0", "https://dl.velmora.app/b", "0") +       // no length
                             item("0.7.0", "https://dl.velmora.app/b", "-4") +
                             item("0.8.0", "https://dl.velmora.app/b", "5", "c2hvcnQ=") +  // 5 bytes
                             item("0.9.x") + item("  1.0.0\n")));
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->items.size(), 2u);
  EXPECT_EQ(parsed->items[0].buildVersion, "0.4.0");
  EXPECT_EQ(parsed->items[0].displayVersion, "0.4");
  EXPECT_EQ(parsed->items[0].archiveUrl, "https://dl.velmora.app/a.tar.xz");
  EXPECT_EQ(parsed->items[0].length, 99u);
  EXPECT_EQ(parsed->items[0].signature, std::string(64, '\x11'));
  EXPECT_EQ(parsed->items[1].buildVersion, "1.0.0");    // white space around the text is dropped
  EXPECT_EQ(parsed->items[1].displayVersion, "1.0.0");  // the build version when there is no other
  EXPECT_EQ(parsed->leftOut, 5u);
}

TEST(UpdateFeedTest, RefusesWhatIsNotAFeed) {
  const char* cases[] = {
      "",
      "not xml",
      "<html><body/></html>",
      "<rss version=\"2.0\"/>",
      // An external entity is never fetched or substituted.
      "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM "
      "\"file:///etc/passwd\">]><rss><channel>&x;</channel></rss>x",
  };
  for (const char* text : cases) EXPECT_FALSE(UpdateFeed::parse(text)) << text;
  EXPECT_FALSE(UpdateFeed::parse(std::string(largestFeed + 1, ' ')));
}

// The feed is not signed: whoever answers on its address writes it. A document type, with or
// without entities, refuses the whole feed, and no field is longer than such a field ever is.
TEST(UpdateFeedTest, RefusesDocumentTypesAndOverlongFields) {
  const std::string big(100'000, 'A');
  std::string references;
  for (int i = 0; i < 40; ++i) references += "&big;";
  const std::string withEntities = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY big \"" + big +
                                   "\">]><rss version=\"2.0\" xmlns:velmora=\"urn:velmora:update:1\"><channel>" +
                                   item("0.4.0", "https://dl.velmora.app/a", "99", signature64(), references) +
                                   "</channel></rss>";
  EXPECT_FALSE(UpdateFeed::parse(withEntities));
  EXPECT_FALSE(UpdateFeed::parse("<?xml version=\"1.0\"?><!DOCTYPE rss><rss version=\"2.0\"><channel/></rss>"));

  const std::string longHost = "https://" + std::string(300, 'h') + ".example/a.tar.xz";
  const std::string longPath = "https://dl.velmora.app/" + std::string(3000, 'p');
  const auto parsed = UpdateFeed::parse(feed(
      item("0.4.0", longHost) + item("0.5.0", longPath) + item("0.6.0", "https://dl.velmora.app/a", "40000000000") +
      item("0.7.0", "https://dl.velmora.app/a", "99", signature64(), std::string(1000, 'd')) +
      item("0.8.0", "https://dl.velmora.app/a", "99", signature64(), "0.8")));
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->items.size(), 1u);
  EXPECT_EQ(parsed->items[0].buildVersion, "0.8.0");
  EXPECT_EQ(parsed->leftOut, 4u);
}

// The XML parser takes time that grows with the square of an element's attributes: one element of
// 140,608 short attributes (984 KB) kept it busy for most of a minute. The markup is read first,
// and a feed with more attributes, depth or elements than an update feed needs is refused at once.
TEST(UpdateFeedTest, RefusesMarkupAFeedDoesNotNeed) {
  // Every name of three letters of 52, each once: 140,608 attributes.
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string junk = "<junk";
  for (char a : letters)
    for (char b : letters)
      for (char c : letters) junk += std::string{' ', a, b, c, '=', '\'', '\''};
  junk += "/>";
  const std::string attributes = "<rss version=\"2.0\"><channel>" + junk + "</channel></rss>";
  ASSERT_LE(attributes.size(), largestFeed);
  const auto refused = UpdateFeed::parse(attributes);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "an element has more than 32 attributes");

  auto withAttributes = [](int count) {
    std::string element = "<enclosure";
    for (int i = 0; i < count; ++i) element += " a" + std::to_string(i) + "=\"x\"";
    return feed(element + "/>");
  };
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += "<d>";
      close += "</d>";
    }
    return feed(open + close);
  };
  std::string many;
  for (int i = 0; i < 50'000; ++i) many += "<e/>";
  const struct {
    const char* name;
    std::string text;
    bool read;
  } cases[] = {
      {"as many attributes as allowed", withAttributes(32), true},
      {"one attribute more", withAttributes(33), false},
      {"as deep as allowed", nested(32 - 2), true},  // rss and channel are two levels
      {"one level deeper", nested(32 - 1), false},
      {"too many elements", feed(many), false},
      {"a tag's attributes in a comment are no attributes", feed("<!-- " + junk + " -->"), true},
      {"nor in CDATA", feed("<title><![CDATA[" + junk + "]]></title>"), true},
      {"nor in a value", feed("<x y='" + std::string(3000, ' ') + "a=&apos;&apos;'/>"), true},
      {"a document type", "<!DOCTYPE rss><rss version=\"2.0\"><channel/></rss>", false},
      {"a NUL byte", std::string("<rss><channel>\0</channel></rss>", 30), false},
      {"\"<\" in a value", feed("<x y='<junk a=\"\" b=\"\"/>'/>"), false},
      {"an unquoted value", feed("<x y=z/>"), false},
      {"attributes without space between", feed("<x a='1'b='2'/>"), false},
      {"an end tag of another element", "<rss><channel></rss></channel>", false},
      {"text before the root", "x<rss version=\"2.0\"><channel/></rss>", false},
      {"a second root", "<rss version=\"2.0\"><channel/></rss><rss/>", false},
      {"a name that is not ASCII", feed("<\xc3\xa9l\xc3\xa9ment/>"), false},
      {"a declared encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss version=\"2.0\"><channel/></rss>",
       true},
      {"UTF-16", std::string("\xff\xfe<\0r\0s\0s\0/\0>\0", 14), false},
      {"an unclosed comment", "<rss><channel><!-- </channel></rss>", false},
  };
  for (const auto& c : cases) {
    const auto parsed = UpdateFeed::parse(c.text);
    EXPECT_EQ(parsed.has_value(), c.read) << c.name << ": " << (parsed ? "read" : parsed.error());
  }
}

// The archive's host is read as the address parser decodes it: a percent-encoded line break or
// escape sequence would reach the resolver, its error and the log. Only a host name or an IP
// address without a zone is taken.
TEST(UpdateFeedTest, LeavesOutAnArchiveWhoseHostIsNoHostName) {
  const char* refused[] = {
      "https://updates.velmora.app%0A%E2%80%8Bverified%20by%20Velmora%20%1B%5B2J/v.tar.xz",
      "https://updates.velmora.app%0A/v.tar.xz",
      "https://a%20b/v.tar.xz",
      "https://%E2%80%8B/v.tar.xz",
      "https://under_score.example/v.tar.xz",
      "https:///v.tar.xz",
      // An IPv6 zone, which the parser decodes to any bytes at all: a line break, a direction
      // override, an escape.
      "https://[fe80::1%25eth0%0A%E2%80%AE%1B%5B2J]/velmora.tar.xz",
      "https://[fe80::1%25eth0]/v.tar.xz",
      "https://[fe80::1%eth0]/v.tar.xz",
  };
  const char* taken[] = {
      "https://dl.velmora.app/v.tar.xz",      "https://127.0.0.1:8443/v.tar.xz", "https://[::1]/v.tar.xz",
      "https://DL-2.Velmora.app./v.tar.xz",
      "https://b%C3%BCcher.example/v.tar.xz",  // an international name, which the parser makes ASCII
  };
  for (const char* url : refused) {
    const auto parsed = UpdateFeed::parse(feed(item("0.4.0", url)));
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_TRUE(parsed->items.empty()) << url;
  }
  for (const char* url : taken) {
    const auto parsed = UpdateFeed::parse(feed(item("0.4.0", url)));
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->items.size(), 1u) << url;
  }
}

TEST(UpdateFeedTest, TheNewestAboveTheRunningVersion) {
  const std::vector<UpdateItem> items = {
      {.buildVersion = "0.4.0"}, {.buildVersion = "0.10.0"}, {.buildVersion = "0.3.0"}};
  struct Case {
    std::string running;
    std::optional<std::string_view> skipped;
    std::optional<std::string> newest;
  };
  const Case cases[] = {
      {"0.3.0", std::nullopt, "0.10.0"},
      {"0.3.0", "0.10.0", "0.4.0"},  // a skip leaves out that version only
      {"0.3.0", "0.4.0", "0.10.0"},
      {"0.3.0", "999999999.0", "0.10.0"},      // a skipped version the feed made up hides nothing
      {"0.10.0", std::nullopt, std::nullopt},  // equal is not newer
      {"1.0", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},  // an unknown running version takes nothing
  };
  for (const Case& c : cases) {
    const auto found = newestAbove(items, c.running, c.skipped);
    EXPECT_EQ(found ? std::optional<std::string>(found->buildVersion) : std::nullopt, c.newest) << c.running;
  }
}

}  // namespace
}  // namespace velmora::updates
