/*
 * Splits a bookmark page into tags and runs of text, and cleans the text taken from them. Tokens
 * keeps one position that only moves forward; next reads a tag's name and leaves the attributes of
 * a start tag to start_tag, which goes on from that position. Attribute values are decoded there,
 * while text stays encoded until clean_text, because one title may arrive in several tokens.
 */
#include "core/import/safari/SafariTokens.hpp"

#include "core/rules/text/Text.hpp"
#include "interface/wire/Utf8.hpp"

namespace velmora_import::safari {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Reads "x41" as 4 * 16 + 1 = 65, the letter A, and "65" as the same in decimal. An empty or
// malformed number gives nullopt, and the caller then keeps the text as written.
std::optional<char32_t> numeric_reference(std::string_view body) {
  // body starts after "#".
  unsigned base = 10;
  if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : body) {
    unsigned digit;
    if (is_ascii_digit(c)) {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after each digit, so the next multiplication cannot overflow 64 bits however many
    // digits follow.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // Surrogates and values past U+10FFFF are not Unicode scalar values and have no valid UTF-8
  // form.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  // A NUL would travel on into titles; it reads as the replacement character instead.
  if (value == 0) return U'\uFFFD';
  return static_cast<char32_t>(value);
}

// Names match by exact case, so "&LT;" stays as written.
std::optional<char32_t> reference(std::string_view body) {
  if (body == "lt") return U'<';
  if (body == "gt") return U'>';
  if (body == "amp") return U'&';
  if (body == "quot") return U'"';
  if (body == "apos") return U'\'';
  if (body == "nbsp") return U'\u00A0';
  if (body.starts_with('#')) return numeric_reference(body.substr(1));
  return std::nullopt;
}

}  // namespace

// `at` must lie inside the text, since its byte is read without a check.
std::size_t white_space_at(std::string_view text, std::size_t at) {
  const unsigned char b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return (b >= 0x09 && b <= 0x0D) || b == 0x20 ? 1 : 0;
  const std::size_t n = velmora_interface::utf8::sequenceLength(text, at);
  if (n == 0) return 0;
  // Every non-ASCII white space character lies in U+0085 to U+3000: two or three bytes.
  char32_t c = 0;
  // Joins the payload bits of the bytes: C2 A0 gives 2 << 6 | 0x20 = U+00A0, and E3 80 80 gives 3
  // << 12 = U+3000.
  if (n == 2) {
    c = static_cast<char32_t>((b & 0x1F) << 6 | (static_cast<unsigned char>(text[at + 1]) & 0x3F));
  } else if (n == 3) {
    c = static_cast<char32_t>((b & 0x0F) << 12 | (static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6 |
                              (static_cast<unsigned char>(text[at + 2]) & 0x3F));
  } else {
    return 0;
  }
  return velmora_core::text::isWhiteSpace(c) ? n : 0;
}

std::string decode_entities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, amp - at));
    // A body longer than 10 bytes is never a reference, so the ";" is sought no further.
    const std::size_t semicolon = text.substr(0, amp + 12).find(';', amp + 1);
    std::optional<char32_t> decoded;
    if (semicolon != std::string_view::npos && semicolon - amp - 1 >= 1 && semicolon - amp - 1 <= 10) {
      decoded = reference(text.substr(amp + 1, semicolon - amp - 1));
    }
    if (decoded) {
      velmora_core::text::appendUtf8(out, *decoded);
      // Goes on behind the reference, so its result is not decoded again: "&amp;lt;" gives "&lt;",
      // not "<".
      at = semicolon + 1;
    } else {
      out += '&';
      // Passes only the "&", so a reference right behind it is still found: "&&lt;" gives "&<".
      at = amp + 1;
    }
  }
  return out;
}

std::string clean_text(std::string_view text) {
  // Decoding comes first, so that white space written as a reference is merged too: "a &#10; b"
  // becomes "a b".
  const std::string decoded = decode_entities(text);
  std::string out;
  out.reserve(decoded.size());
  bool gap = false;
  for (std::size_t at = 0; at < decoded.size();) {
    if (const std::size_t n = white_space_at(decoded, at)) {
      // Noted only once something is written, which drops leading white space. A gap at the end is
      // never written, as no character follows it.
      gap = !out.empty();
      at += n;
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    // Moves at least one byte, so the loop ends even where no valid sequence starts.
    const std::size_t n = std::max<std::size_t>(1, velmora_interface::utf8::sequenceLength(decoded, at));
    out.append(decoded, at, n);
    at += n;
  }
  return out;
}

std::optional<Token> Tokens::next() {
  const std::string_view page = page_;
  // Comments and declarations are passed over in a loop: a page may hold any number of them.
  for (;;) {
    if (at_ >= page.size()) return std::nullopt;
    if (page[at_] != '<') {
      const std::size_t lt = page.find('<', at_);
      const std::size_t end = lt == std::string_view::npos ? page.size() : lt;
      const std::string_view text = page.substr(at_, end - at_);
      at_ = end;
      return Token{Token::Text{text}};
    }
    const std::string_view rest = page.substr(at_);
    std::size_t close = std::string_view::npos;
    std::size_t after = 0;
    // Tested before other declarations, because a comment may contain ">" and ends only at "-->".
    if (rest.starts_with("<!--")) {
      close = page.find("-->", at_ + 4);
      after = 3;
    } else if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
      close = page.find('>', at_ + 2);
      after = 1;
    } else {
      break;
    }
    // An unclosed comment or declaration swallows the rest of the page.
    if (close == std::string_view::npos) {
      at_ = page.size();
      return std::nullopt;
    }
    at_ = close + after;
  }
  const std::string_view rest = page.substr(at_);
  const bool end = rest.size() >= 2 && rest[1] == '/';
  const std::size_t nameAt = at_ + (end ? 2 : 1);
  // A "<" that starts no tag is text by itself: "a < b" comes out as "a ", "<" and " b". Moving on
  // by one byte keeps the next call from meeting it again.
  if (nameAt >= page.size() || !is_ascii_letter(page[nameAt])) {
    at_ += 1;
    return Token{Token::Text{page.substr(at_ - 1, 1)}};
  }
  std::size_t nameEnd = nameAt;
  while (nameEnd < page.size() && (is_ascii_letter(page[nameEnd]) || is_ascii_digit(page[nameEnd]))) ++nameEnd;
  std::string name = ascii_upper(page.substr(nameAt, nameEnd - nameAt));
  at_ = nameEnd;
  if (end) {
    // Whatever stands between the name and ">" is dropped; without a ">" the page ends here.
    const std::size_t close = page.find('>', at_);
    at_ = close == std::string_view::npos ? page.size() : close + 1;
    return Token{Token::End{std::move(name)}};
  }
  return Token{start_tag(std::move(name))};
}

// Expects at_ just behind the tag's name and leaves it behind the ">". If the page ends first, the
// tag is returned with the attributes read so far.
Token::Start Tokens::start_tag(std::string name) {
  const std::string_view page = page_;
  Token::Start tag{std::move(name), {}};
  const auto skip_white = [&] {
    while (at_ < page.size()) {
      const std::size_t n = white_space_at(page, at_);
      if (n == 0) break;
      at_ += n;
    }
  };
  for (;;) {
    skip_white();
    if (at_ >= page.size()) return tag;
    if (page[at_] == '>') {
      ++at_;
      return tag;
    }
    const std::size_t nameAt = at_;
    while (at_ < page.size() && white_space_at(page, at_) == 0 && page[at_] != '/' && page[at_] != '=' &&
           page[at_] != '>') {
      ++at_;
    }
    // Nothing was read, so the character must be stepped over or the loop would stay on it.
    if (at_ == nameAt) {
      ++at_;  // a lone "/" or "="
      continue;
    }
    std::string attribute = ascii_upper(page.substr(nameAt, at_ - nameAt));
    // White space may stand around the "=". An attribute without "=" gets an empty value, and the
    // next round starts at the following name.
    skip_white();
    std::string_view value;
    if (at_ < page.size() && page[at_] == '=') {
      ++at_;
      skip_white();
      if (at_ < page.size() && (page[at_] == '"' || page[at_] == '\'')) {
        const char quote = page[at_];
        // A quoted value may hold ">" and white space; without its closing quote it runs to the
        // end of the page.
        const std::size_t close = page.find(quote, at_ + 1);
        const std::size_t stop = close == std::string_view::npos ? page.size() : close;
        value = page.substr(at_ + 1, stop - at_ - 1);
        at_ = close == std::string_view::npos ? page.size() : close + 1;
      } else {
        // An unquoted value does not stop at "/", which keeps an address whole.
        const std::size_t valueAt = at_;
        while (at_ < page.size() && white_space_at(page, at_) == 0 && page[at_] != '>') ++at_;
        value = page.substr(valueAt, at_ - valueAt);
      }
    }
    // Repeated names are all kept, in page order.
    tag.attributes.emplace_back(std::move(attribute), decode_entities(value));
  }
}

}  // namespace velmora_import::safari
