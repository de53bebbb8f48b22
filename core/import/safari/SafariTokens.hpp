#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The tokens of a Netscape bookmark page, read forgivingly: broken markup never fails, it only
// ends a tag, a comment or the page early.
namespace velmora_import::safari {

struct Token {
  struct Start {
    std::string name;                                             // ASCII upper case
    std::vector<std::pair<std::string, std::string>> attributes;  // names upper-cased, values decoded
  };
  struct End {
    std::string name;
  };
  struct Text {
    std::string_view text;  // a slice of the page, entities still encoded
  };
  std::variant<Start, End, Text> value;
};

// The tokens of page text (valid UTF-8) after its doctype.
class Tokens {
 public:
  explicit Tokens(std::string_view page) : page_(page) {}
  std::optional<Token> next();

 private:
  Token::Start start_tag(std::string name);
  std::string_view page_;
  std::size_t at_{0};
};

// Replaces the references "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&nbsp;" and numeric
// references to Unicode scalar values; anything else stays as written. A reference to U+0000
// gives U+FFFD.
std::string decode_entities(std::string_view text);

// decode_entities, then white space runs become single spaces and both ends are trimmed.
std::string clean_text(std::string_view text);

// The length of the white space character at `at`, or 0 when it is none. The text is UTF-8.
std::size_t white_space_at(std::string_view text, std::size_t at);

}  // namespace velmora_import::safari
