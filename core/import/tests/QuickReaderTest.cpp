/*
 * Compares two ways of reading the same JSON bytes: the quick reader first, or the library alone.
 * Each reading is flattened into one string, either a full description of the value tree or the
 * failure text, and the two strings must be equal. The fixed inputs fall into three groups: those
 * the quick reader must take itself, those it must decline, and numbers at the edges where only
 * agreement counts. Fuzz inputs and random changes of a seed document then go through the same
 * comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/json/JsonDocument.hpp"
#include "core/import/json/QuickReader.hpp"
#include "core/import/tests/Mutations.hpp"
#include "fuzz/CorpusReplay.hpp"

namespace json = velmora_import::json;

namespace {

using Reading = json::Document::Reading;

// Everything a reader can see of a value, written out: kinds, numbers to the bit, texts, order.
void describe(const json::Value& value, std::string& out) {
  switch (value.kind()) {
    case json::Kind::null:
      out += 'n';
      return;
    case json::Kind::boolean:
      out += value.boolean() ? 'T' : 'F';
      return;
    case json::Kind::whole:
      out += "w" + std::to_string(value.whole());
      return;
    case json::Kind::negative:
      out += "i" + std::to_string(value.negative());
      return;
    case json::Kind::fraction: {
      const double number = value.fraction();
      // The bits are copied out because comparing doubles, or printing them rounded, would hide
      // differences: 0.0 and -0.0 compare equal but have different bits, as do neighbouring values
      // that print alike.
      std::uint64_t bits = 0;
      static_assert(sizeof bits == sizeof number);
      std::memcpy(&bits, &number, sizeof bits);
      out += "d" + std::to_string(bits);
      return;
    }
    case json::Kind::string:
      // The length before the text keeps descriptions unambiguous, since a text may itself contain
      // characters such as ] or k that mark structure. The text "a]" becomes s2:a].
      out += "s" + std::to_string(value.text().size()) + ":" + std::string(value.text());
      return;
    case json::Kind::array:
      out += "[" + std::to_string(value.size());
      for (const auto element : value.children()) describe(element, out);
      out += "]";
      return;
    case json::Kind::object: {
      out += "{" + std::to_string(value.size());
      const auto members = value.children();
      // Members are written in document order and repeats are kept, so {"a": 1, "a": 2} becomes
      // {2k1:aw1k1:aw2}. A reading that merged or reordered members would give another string.
      for (auto it = members.begin(); it != members.end(); ++it) {
        out += "k" + std::to_string(it.memberName().size()) + ":" + std::string(it.memberName());
        describe(*it, out);
      }
      out += "}";
      return;
    }
    case json::Kind::key:
      out += '?';
      return;
  }
}

// Turns one reading into a string that can be compared. No description starts with a small f, so a
// failure cannot be mistaken for a value, and its text carries the place, which must therefore
// match too.
std::string outcome(std::string_view bytes, Reading reading) {
  const auto document = json::Document::parse(bytes, reading);
  if (!document) return "failed: " + json::error_text(document.error());
  std::string out;
  describe(document->root(), out);
  return out;
}

// The quick reading must give what the library's reading gives, for every input.
void expectSameReading(std::string_view bytes) {
  // The assertion is fatal so that mutate, which looks for a fatal failure after each input, stops
  // at the first difference. It leaves only this function, so a loop over fixed cases goes on to
  // the next one.
  ASSERT_EQ(outcome(bytes, Reading::quickFirst), outcome(bytes, Reading::libraryOnly)) << bytes;
}

// Counts the events of a reading; a stand-in for a document builder.
struct Counter {
  int events = 0;
  bool refuseTexts = false;
  // The comma operator counts the event and then yields true, which lets the reading go on.
  bool null() { return ++events, true; }
  bool boolean(bool) { return ++events, true; }
  bool number_integer(std::int64_t) { return ++events, true; }
  bool number_unsigned(std::uint64_t) { return ++events, true; }
  bool number_float(double, std::string_view) { return ++events, true; }
  // The text is counted even when it is refused; returning false tells the reader to stop.
  bool string(std::string_view) { return ++events, !refuseTexts; }
  bool key(std::string_view) { return ++events, true; }
  bool start_object(std::size_t) { return ++events, true; }
  bool end_object() { return ++events, true; }
  bool start_array(std::size_t) { return ++events, true; }
  bool end_array() { return ++events, true; }
};

// Covers both ends of the signed 64-bit range and the top of the unsigned one, each short escape,
// a surrogate pair, UTF-8 of two to four bytes, and texts that run past sixteen bytes before an
// escape or a multibyte character.
const char* const plainCases[] = {
    R"({"a": [1, -1, -0, 0, 1.5, -2.5e-3, 1E+2, 9223372036854775807, -9223372036854775808, 18446744073709551615]})",
    R"({"t": true, "f": false, "n": null, "e": {}, "l": [], "nested": [[[]], {"x": {"y": []}}]})",
    R"({"escapes": "q\" b\\ s\/ \b\f\n\r\t \u0041\u00e9\u20AC\ud83d\ude00 \u0000 end", "\u006b": 1})",
    "{\"utf8\": \"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 \xED\x9F\xBF \xEE\x80\x80 \xF4\x8F\xBF\xBF\", \"del\": "
    "\"\x7F\"}",
    " \t\r\n[\"a long text that runs past sixteen bytes\\n and on\", \"\xC3\xA9 after sixteen bytes.........\"] \n",
    R"({"a": 1, "a": 2, "b": {"a": 3}})",
    "0",
    "-12.5e10",
    R"("only a text")",
};

// Inputs the library refuses or reads in its own way; the quick reader leaves each to it.
const char* const otherCases[] = {
    "",
    " ",
    "{} x",
    "[1,]",
    "{\"a\":1,}",
    "{\"a\" 1}",
    "{a: 1}",
    "[01]",
    "[1.]",
    "[.5]",
    "[-]",
    "[+1]",
    "[1e]",
    "[1e400]",
    "[-1e400]",
    "[18446744073709551616]",
    "[-9223372036854775809]",
    "[123456789012345678901234567890]",
    "[tru]",
    "[truex]",
    "[nul]",
    "[\"\\ud800\"]",
    "[\"\\udc00\"]",
    "[\"\\ud800\\u0041\"]",
    "[\"\\u12\"]",
    "[\"\\x\"]",
    "[\"\\\"]",
    "[\"tab\there\"]",
    "[\"\xFF\"]",
    "[\"\xC0\xAF\"]",
    "[\"\xE0\x80\xAF\"]",
    "[\"\xED\xA0\x80\"]",
    "[\"\xF4\x90\x80\x80\"]",
    "[\"\xC3\"]",
    "[\"open",
    "// c\n{}",
    "[1 2]",
    "{\"a\":1 \"b\":2}",
    "[\"a\"]]",
    "{\"a\":[}",
};

// Numbers at the edges of floating point, which either reader may take.
const char* const numberEdges[] = {
    "[1e-400]",
    "[-1e-400]",
    "[0.0e-999999]",
    "[4.9e-324]",
    "[2.4e-324]",
    "[2.2250738585072011e-308]",
    "[1.7976931348623157e308]",
    "[1.7976931348623159e308]",
    "[0.1e1]",
    "[100000000000000000000000.5]",
    "[-0.0]",
    "[0e0]",
    "[-9223372036854775808.0]",
};

}  // namespace

TEST(QuickReader, ReadsThePlainFormItselfAndLikeTheLibrary) {
  for (const char* text : plainCases) {
    Counter counter;
    // The quick reader is called directly here because the comparison below would also pass if it
    // declined the text and the library read it instead.
    EXPECT_TRUE(json::quick_read(text, counter)) << text;
    EXPECT_GT(counter.events, 0) << text;
    expectSameReading(text);
  }
  // These are only compared, as the quick reader is free to take or decline them.
  for (const char* text : numberEdges) expectSameReading(text);
}

TEST(QuickReader, LeavesEverythingElseToTheLibrary) {
  for (const char* text : otherCases) {
    Counter counter;
    EXPECT_FALSE(json::quick_read(text, counter)) << text;
    expectSameReading(text);
  }
  // A NUL byte inside a text, which a C string would hide.
  const std::string withNul("[\"nul\0byte\"]", 12);
  // The explicit length of 12 keeps the bytes after the NUL; building the string from the literal
  // alone would end it at nul.
  Counter counter;
  EXPECT_FALSE(json::quick_read(withNul, counter));
  expectSameReading(withNul);
  // A refused event ends the quick reading too, so the library's reading gives the failure.
  Counter refusing{.refuseTexts = true};
  EXPECT_FALSE(json::quick_read(R"(["a"])", refusing));
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // 200 levels is past the 127 that a document may nest, so this checks that quick reading does
  // not let through what the library refuses.
  expectSameReading(deep);
}

TEST(QuickReader, ShapeFailuresArePlacedAsBefore) {
  const char* text = "{\n  \"a\": \"x\",\n  \"name\": 5\n}";
  for (const auto reading : {Reading::quickFirst, Reading::libraryOnly}) {
    const auto document = json::Document::parse(text, reading);
    ASSERT_TRUE(document.has_value());
    const auto members = document->root().children();
    auto it = members.begin();
    ++it;
    EXPECT_EQ(json::error_text((*it).shape()).substr(0, 25), "unexpected shape (line 3,");
    EXPECT_EQ(it.memberName(), "name");
  }
}

// Every kept fuzz input of the JSON readers, and many small changes of a rich document, read alike.
TEST(QuickReader, AgreesWithTheLibraryOnFuzzInputsAndMutations) {
  std::size_t replayed = 0;
  for (const char* target : {"chrome", "arc", "sidebar_file"}) {
    replayed += velmora_fuzz::replay_corpus(target, [](std::string_view bytes) { expectSameReading(bytes); });
  }
  // A corpus that yields no inputs would otherwise let the test pass without comparing anything.
  EXPECT_GT(replayed, 0u);

  const std::string seed =
      "{\"version\": 1, \"a\": [0, -0, 12, -7, 3.25, 1e5, true, false, null, \"t\\u00e9\\\"x\", \"\xC3\xA9\"],"
      " \"b\": {\"c\": {}, \"d\": [[]], \"e\": \"\\ud83d\\ude00\"}}";
  // Mixes JSON punctuation, digits and the letters of true, false and null with a control byte,
  // DEL and bytes of broken UTF-8, so changes can yield valid as well as malformed documents.
  const std::string alphabet = "{}[]\",:\\/-+.0123456789eEtrufalsn u \t\n\x01\x7F\xC3\xA9\xED\xF0\xFF";
  velmora_test::mutate(seed, alphabet, 20000, 20261215, [](const std::string& input) { expectSameReading(input); });
}
