/*
 * Checks the exported address, search, link and error-page entries from the outside, through raw
 * buffers and a call status. Arguments are built with textArgument or encodedArgument, the entry
 * fills a result buffer, and decoded reads that buffer and then releases it. AddressCallStatus
 * carries the outcome and releases any error text when it goes out of scope. The last test feeds
 * ill-formed text to the entries and checks the status alone.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

// The address, command-bar, find, link and error-page rules called the way the shell calls them:
// through the exported entries, with encoded arguments and results.
namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;
using velmora_test::encodedArgument;
using velmora_test::takeText;
using velmora_test::textArgument;

namespace {

// An empty buffer gives a default span, so its data pointer is not used at all when len is 0.
std::span<const std::uint8_t> bytesOf(const CoreBuffer& buffer) {
  return buffer.len == 0 ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(buffer.data, buffer.len);
}

// Uses a status of its own, so releasing a buffer leaves the status of the call under test alone.
// It returns void because ASSERT_EQ needs that; a failure ends this helper, not the test that
// called it.
void release(CoreBuffer buffer) {
  CoreCallStatus status{0, {0, 0, nullptr}};
  vi::velmora_core_buffer_free(buffer, &status);
  ASSERT_EQ(status.code, 0);
}

// Decodes a result buffer and hands it back to the core.
template <class T>
T decoded(CoreBuffer buffer) {
  // Decoding comes before the release, since the span points into the buffer's memory. The value
  // must therefore own what it holds.
  auto value = vi::decode<T>(bytesOf(buffer), vi::ReadMode::shell);
  release(buffer);
  // EXPECT rather than ASSERT, because this function returns a value. A failed decode gives a
  // default T, so T must be default constructible.
  EXPECT_TRUE(value.has_value());
  return value ? std::move(*value) : T{};
}

// A call status that owns its error buffer. Its address converts to CoreCallStatus*, so it can be
// passed straight to an entry.
struct AddressCallStatus : CoreCallStatus {
  // The code has to start at 0: a successful call leaves the status as it was, so a leftover value
  // would look like a failure.
  AddressCallStatus() : CoreCallStatus{0, {0, 0, nullptr}} {}
  ~AddressCallStatus() {
    // A capacity of 0 means no error text was handed over and nothing needs releasing.
    if (errorBuf.capacity != 0) release(errorBuf);
  }
  // Copies the text out, so the string stays valid after the buffer is released.
  std::string message() const {
    const auto bytes = bytesOf(errorBuf);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
};

}  // namespace

TEST(AddressEntries, ResolveAddress) {
  struct Case {
    std::string input;
    vi::ResolvedAddress expected;
  };
  // Outer spaces are dropped and a bare host gets https, while the loopback address with a port
  // gets http and keeps port and path. Words with a space between them are not an address.
  const Case cases[] = {
      {"  news.test  ", {vi::ResolvedAddress::Load{"https://news.test"}}},
      {"[::1]:8080/x", {vi::ResolvedAddress::Load{"http://[::1]:8080/x"}}},
      {"new york", {vi::ResolvedAddress::NotAnAddress{}}},
      // Bytes that are not UTF-8 are read as replacement characters, never past the buffer.
      {"news.te\xC3", {vi::ResolvedAddress::NotAnAddress{}}},
  };
  for (const auto& c : cases) {
    AddressCallStatus status;
    const CoreBuffer result = vi::velmora_core_call_resolve_address(textArgument(c.input), &status);
    ASSERT_EQ(status.code, 0) << status.message();
    // decoded also releases the result, so each round leaves no buffer behind; c.input names the
    // failing case.
    EXPECT_EQ(decoded<vi::ResolvedAddress>(result), c.expected) << c.input;
  }
}

TEST(AddressEntries, DisplayAddress) {
  AddressCallStatus status;
  // The first flag is the provisional argument, as the next test's message shows. The scheme is
  // left out of the parts, and path and query stay together as "/a?b".
  const CoreBuffer result = vi::velmora_core_call_display_address(textArgument("http://news.test/a?b"), 1, 0, &status);
  ASSERT_EQ(status.code, 0);
  EXPECT_EQ(decoded<vi::AddressParts>(result), (vi::AddressParts{vi::AddressSecurity::unmarked, "news.test", "/a?b"}));
}

TEST(AddressEntries, DisplayAddressRefusesAByteThatIsNoBoolean) {
  AddressCallStatus status;
  // Booleans cross as a byte, and 2 is neither 0 nor 1. The call must stop with code 2, an empty
  // result and a message naming the argument.
  const CoreBuffer result = vi::velmora_core_call_display_address(textArgument("http://news.test/"), 2, 0, &status);
  EXPECT_EQ(result.len, 0u);
  EXPECT_EQ(status.code, 2);
  EXPECT_EQ(status.message(), "Failed to convert arg 'provisional':\nunexpected byte for Boolean");
}

TEST(AddressEntries, SearchEngines) {
  {
    AddressCallStatus status;
    const auto engines = decoded<std::vector<vi::SearchEngineInfo>>(vi::velmora_core_call_search_engines(&status));
    ASSERT_EQ(engines.size(), 6u);
    EXPECT_EQ(engines.front().id, "google");
    EXPECT_EQ(engines.back().name, "Startpage");
  }
  AddressCallStatus status;
  // The id is matched with case: "duckduckgo" is found, while "DuckDuckGo" is not and falls back
  // to google without an error.
  EXPECT_EQ(decoded<vi::SearchEngine>(vi::velmora_core_call_search_engine(textArgument("duckduckgo"), &status)),
            vi::SearchEngine::duckDuckGo);
  EXPECT_EQ(decoded<vi::SearchEngine>(vi::velmora_core_call_search_engine(textArgument("DuckDuckGo"), &status)),
            vi::SearchEngine::google);
  EXPECT_EQ(status.code, 0);
}

TEST(AddressEntries, CommandText) {
  AddressCallStatus status;
  const auto result = decoded<vi::CommandText>(vi::velmora_core_call_command_text(
      textArgument(" a+b & c# "), encodedArgument(vi::SearchEngine::duckDuckGo), &status));
  ASSERT_EQ(status.code, 0);
  // The outer spaces go first, then the rest is encoded for a query: "+" becomes %2B, "&" becomes
  // %26, "#" becomes %23 and each inner space becomes "+". Without %2B, a typed plus would read as
  // a space.
  EXPECT_EQ(result, (vi::CommandText{vi::CommandText::Search{"https://duckduckgo.com/?q=a%2Bb+%26+c%23"}}));
}

TEST(AddressEntries, SearchTabs) {
  const std::vector<vi::TabEntry> tabs{
      {1, "New York Times", "https://a.test/", true, vi::TabRest::awake, 5},
      {2, "Weather in New York", "https://b.test/", true, vi::TabRest::awake, 9},
      {3, "Newsletter", "https://c.test/", true, vi::TabRest::awake, 7},
  };
  AddressCallStatus status;
  // Tab 1 is expected before tab 2 although its last field is smaller, 5 against 9. "Newsletter"
  // holds "new" but not "york", so tab 3 is left out.
  const CoreBuffer result = vi::velmora_core_call_search_tabs(
      textArgument("new york"), encodedArgument(tabs), encodedArgument(std::optional<std::uint64_t>{}), 10, &status);
  ASSERT_EQ(status.code, 0) << status.message();
  EXPECT_EQ(decoded<std::vector<std::uint64_t>>(result), (std::vector<std::uint64_t>{1, 2}));

  // Same query, but the optional now holds 1, which takes tab 1 out of the results although it
  // matches.
  AddressCallStatus withActive;
  const CoreBuffer skipped =
      vi::velmora_core_call_search_tabs(textArgument("new york"), encodedArgument(tabs),
                                        encodedArgument(std::optional<std::uint64_t>{1}), 10, &withActive);
  EXPECT_EQ(decoded<std::vector<std::uint64_t>>(skipped), (std::vector<std::uint64_t>{2}));
}

TEST(AddressEntries, SearchTabsNamesABadArgument) {
  AddressCallStatus status;
  // The four-byte count announces one tab, but a single byte follows, so decoding runs out inside
  // the first entry.
  const std::vector<std::uint8_t> cut{0, 0, 0, 1, 0};
  const CoreBuffer result = vi::velmora_core_call_search_tabs(
      textArgument("new"), makeBuffer(cut), encodedArgument(std::optional<std::uint64_t>{}), 10, &status);
  EXPECT_EQ(result.len, 0u);
  EXPECT_EQ(status.code, 2);
  // Only the start is compared, up to the argument's name; the reason after it may be reworded.
  EXPECT_TRUE(status.message().starts_with("Failed to convert arg 'tabs':\n")) << status.message();
}

TEST(AddressEntries, SearchActionsAndSite) {
  AddressCallStatus status;
  const std::vector<std::string> names{"New Tab", "New Window", "Reopen Closed Tab"};
  // The results are positions in names, not names: "New Tab" is 0 and "Reopen Closed Tab" is 2.
  EXPECT_EQ(decoded<std::vector<std::uint32_t>>(
                vi::velmora_core_call_search_actions(textArgument("tab"), encodedArgument(names), &status)),
            (std::vector<std::uint32_t>{0, 2}));
  // This entry answers with a plain 0 or 1, so there is no buffer to release.
  EXPECT_EQ(vi::velmora_core_call_command_bar_has_site(textArgument("https://news.test/a"), &status), 1);
  EXPECT_EQ(vi::velmora_core_call_command_bar_has_site(textArgument("about:blank"), &status), 0);
  EXPECT_EQ(status.code, 0);
}

TEST(AddressEntries, FindLabelAndLimit) {
  // The odd starting code 7 shows that this entry does not write to the status: it must still be 7
  // afterwards.
  CoreCallStatus untouched{7, {0, 0, nullptr}};
  EXPECT_EQ(vi::velmora_core_call_find_count_limit(&untouched), 1000u);
  EXPECT_EQ(untouched.code, 7);

  AddressCallStatus status;
  // Both numbers get thousands separators. Below, a position of 0 gives no label even though the
  // total is 5.
  EXPECT_EQ(decoded<std::optional<std::string>>(vi::velmora_core_call_find_label(
                1, encodedArgument(std::optional<std::uint32_t>{1024}), 1500, 0, &status)),
            "1,024 of 1,500");
  EXPECT_EQ(decoded<std::optional<std::string>>(
                vi::velmora_core_call_find_label(1, encodedArgument(std::optional<std::uint32_t>{0}), 5, 0, &status)),
            std::nullopt);
  EXPECT_EQ(status.code, 0);
}

TEST(AddressEntries, Links) {
  AddressCallStatus status;
  // The flags are set by position, so reordering the bool fields of LinkClick would describe
  // another click without a compile error.
  const vi::LinkClick click{false, true, true, true, false, false, true};
  EXPECT_EQ(decoded<vi::LinkOpening>(vi::velmora_core_call_link_opening(encodedArgument(click), &status)),
            vi::LinkOpening::newTab);
  EXPECT_EQ(decoded<vi::LinkTarget>(vi::velmora_core_call_link_target(textArgument("zoommtg"), &status)),
            vi::LinkTarget::app);
  // The upper-case scheme must be recognised, as must FILE below: schemes are compared without
  // regard to case.
  EXPECT_EQ(decoded<vi::AppLink>(vi::velmora_core_call_app_link(textArgument("MAILTO"), 1, 0, &status)),
            vi::AppLink::open);
  EXPECT_EQ(
      decoded<vi::AppLinkWordsRecord>(vi::velmora_core_call_app_link_words(
          textArgument("https"), textArgument("news.test"), 8443, textArgument("Mail"), &status)),
      (vi::AppLinkWordsRecord{"Open Mail?", "news.test:8443 wants to open a link in Mail.", "Open Mail", "Cancel"}));
  EXPECT_EQ(decoded<vi::IncomingLink>(vi::velmora_core_call_incoming_link(textArgument("FILE:///tmp/a.html"), &status)),
            vi::IncomingLink::file);
  EXPECT_EQ(takeText(vi::velmora_core_call_default_browser_line(
                0, encodedArgument(std::optional<std::string>{"Firefox"}), &status)),
            "Velmora is not the default. Links from other apps open in Firefox.");
  EXPECT_EQ(status.code, 0);
}

TEST(AddressEntries, ErrorPages) {
  AddressCallStatus status;
  // -999 is the code for a cancelled load, which gets no error page.
  const auto none = decoded<std::optional<vi::ErrorPageRecord>>(vi::velmora_core_call_error_page(
      textArgument("NSURLErrorDomain"), -999, textArgument("https://news.test/"), &status));
  EXPECT_EQ(none, std::nullopt);
  const auto page = decoded<std::optional<vi::ErrorPageRecord>>(vi::velmora_core_call_error_page(
      textArgument("WebKitErrorDomain"), 103, textArgument("https://news.test/"), &status));
  // Stops the test here if no page came back, since the lines below dereference it.
  ASSERT_TRUE(page);
  EXPECT_EQ(page->heading, "Velmora can't open news.test");
  EXPECT_EQ(page->line,
            "Velmora doesn't open this port, to keep you safe: it's meant for services other than web pages. Check "
            "the address, then try again.");
  EXPECT_EQ(decoded<vi::ErrorPageRecord>(vi::velmora_core_call_stopped_page(&status)).status, "Page stopped");
  EXPECT_EQ(status.code, 0);
}

// Text arguments arrive as raw bytes. Cut-off sequences, stray continuation bytes, encoded
// surrogates and overlong forms at the very end of a buffer must never be read past.
TEST(AddressEntries, IllFormedTextArgumentsAreAnsweredWithoutReadingPastTheEnd) {
  // The existing kinds aside, "\xF4\x90\x80\x80" would be U+110000, one past the last code point,
  // and the final entry ends in a complete two-byte letter, so well-formed text takes the same
  // path.
  const std::string inputs[] = {"\xE2",      "a\xE2\x82",           "news.t\xF0\x9F", "\x80\x80",
                                "[::1]\xC3", "http://\xED\xA0\x80", "\xC0\xAF.test",  "\xF4\x90\x80\x80",
                                "www.\xCE",  "new york \xCE\xA3"};
  for (const std::string& input : inputs) {
    AddressCallStatus status;
    // Results are released without being decoded, as their content is not the point here. Fresh
    // argument buffers are made for each call because the call takes them over.
    release(vi::velmora_core_call_resolve_address(textArgument(input), &status));
    release(vi::velmora_core_call_display_address(textArgument(input), 0, 0, &status));
    release(vi::velmora_core_call_search_engine(textArgument(input), &status));
    release(
        vi::velmora_core_call_command_text(textArgument(input), encodedArgument(vi::SearchEngine::google), &status));
    release(vi::velmora_core_call_search_actions(textArgument(input),
                                                 encodedArgument(std::vector<std::string>{"New Tab"}), &status));
    release(vi::velmora_core_call_search_tabs(
        textArgument(input),
        encodedArgument(std::vector<vi::TabEntry>{{1, "Tab", "https://x.test/", true, vi::TabRest::awake, 1}}),
        encodedArgument(std::optional<std::uint64_t>{}), 5, &status));
    vi::velmora_core_call_command_bar_has_site(textArgument(input), &status);
    release(vi::velmora_core_call_link_target(textArgument(input), &status));
    release(vi::velmora_core_call_incoming_link(textArgument(input), &status));
    release(vi::velmora_core_call_app_link(textArgument(input), 1, 0, &status));
    release(vi::velmora_core_call_app_link_words(textArgument(input), textArgument(input), 80, textArgument(input),
                                                 &status));
    release(vi::velmora_core_call_error_page(textArgument(input), -1009, textArgument(input), &status));
    // One check covers the whole round: a successful call does not reset the status, so an earlier
    // failure is still visible here.
    EXPECT_EQ(status.code, 0) << status.message();
  }
}
