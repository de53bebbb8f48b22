/*
 * Decodes manifest texts and compares the resulting entries or the exact error wording, so a
 * reworded message fails here just as a changed rule does. The decoder answers with all the
 * entries or with one error, and a single bad entry is enough for the error. The last test covers
 * the check on a list's own text and the way an error names the list at fault.
 */
#include <gtest/gtest.h>

#include "shell/privacy/ContentRulesManifest.hpp"

namespace velmora::privacy {
namespace {

TEST(ContentRulesManifestTest, DecodesTheLists) {
  // The first entry has a key the decoder doesn't know, which is ignored. The second writes its
  // count as 5.0, which passes as the whole number 5, and names a file in a subfolder, which is
  // allowed.
  auto lists = decode_content_rules_manifest(R"({"lists":[
      {"name":"EasyList","file":"easylist.json","identifier":"easylist-1","rules":74425,"extra":true},
      {"name":"EasyPrivacy","file":"lists/easyprivacy.json","identifier":"easyprivacy-1","rules":5.0}]})");
  ASSERT_TRUE(lists.has_value()) << lists.error();
  EXPECT_EQ(*lists, (std::vector<ContentRuleListEntry>{{"EasyList", "easylist.json", "easylist-1", 74425},
                                                       {"EasyPrivacy", "lists/easyprivacy.json", "easyprivacy-1", 5}}));
  // An empty array is a valid manifest with no lists; only a missing array is an error.
  EXPECT_EQ(decode_content_rules_manifest(R"({"lists":[]})").value().size(), 0u);
}

TEST(ContentRulesManifestTest, FailsTheWholeManifest) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each text has one fault, so the expected message doesn't depend on the order of the decoder's
  // checks. A fraction, a string and a missing count share one message, and key names are
  // case-sensitive: "Lists" counts as absent.
  const Case cases[] = {
      {"{", "The content rules manifest isn't JSON"},
      {R"([])", "The content rules manifest has no \"lists\" array"},
      {R"({"Lists":[]})", "The content rules manifest has no \"lists\" array"},
      {R"({"lists":[1]})", "A list of the content rules manifest isn't an object"},
      {R"({"lists":[{"file":"a","identifier":"a","rules":1}]})",
       "A list of the content rules manifest has no text \"name\""},
      {R"({"lists":[{"name":"A","file":3,"identifier":"a","rules":1}]})",
       "A list of the content rules manifest has no text \"file\""},
      {R"({"lists":[{"name":"A","file":"a","identifier":"a","rules":1.5}]})",
       "A list of the content rules manifest has no whole number \"rules\""},
      {R"({"lists":[{"name":"A","file":"a","identifier":"a","rules":"1"}]})",
       "A list of the content rules manifest has no whole number \"rules\""},
      {R"({"lists":[{"name":"A","file":"a","identifier":"a"}]})",
       "A list of the content rules manifest has no whole number \"rules\""},
      {R"({"lists":[{"name":"A","file":"../secret","identifier":"a","rules":1}]})",
       "The A list's file isn't inside the content rules folder"},
      {R"({"lists":[{"name":"A","file":"/etc/passwd","identifier":"a","rules":1}]})",
       "The A list's file isn't inside the content rules folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto lists = decode_content_rules_manifest(c.text);
    // Stops here on a value, since there would be no error to read below.
    ASSERT_FALSE(lists.has_value());
    EXPECT_EQ(lists.error(), c.error);
  }
}

TEST(ContentRulesManifestTest, ErrorsSayWhichList) {
  EXPECT_EQ((ContentRulesError{ContentRulesError::Kind::noList, "EasyList"}.description()),
            "WebKit compiled no EasyList list");
  EXPECT_EQ((ContentRulesError{ContentRulesError::Kind::notAscii, "EasyList"}.description()),
            "The EasyList list isn't ASCII");
  EXPECT_EQ(content_rules_list_text("[]", "EasyList").value(), "[]");
  // The escapes are the two UTF-8 bytes of one accented letter, both above 0x7F.
  auto refused = content_rules_list_text("[\"caf\xc3\xa9\"]", "EasyPrivacy");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().description(), "The EasyPrivacy list isn't ASCII");
}

}  // namespace
}  // namespace velmora::privacy
