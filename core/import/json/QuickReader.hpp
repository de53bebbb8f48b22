#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/rules/text/Text.hpp"
#include "interface/wire/Utf8.hpp"

// A reader for the plain, well-formed JSON that other browsers write, straight from memory. It
// gives a handler exactly the events the JSON library's SAX parser gives for the same input (its
// `json_sax` interface: null, boolean, number_integer, number_unsigned, number_float, string, key,
// start/end of objects and arrays), about five times faster: it looks at each byte once and hands
// out texts without escapes as views into the input.
//
// It decides nothing on its own. At the first thing it does not handle the way the library would
// without doubt — any malformed input, a number beyond 64 bits or one the library would round to
// infinity or to zero, a handler that refuses an event — it answers false, and the caller reads the
// input again with the library, which gives the rules and wording of every failure.
namespace velmora_import::json {

namespace quick {

// Bytes a text can hold as they stand: printable ASCII other than the quote and the backslash.
inline constexpr auto plainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

inline int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <class Handler>
class Reader {
 public:
  Reader(std::string_view input, Handler& handler)
      : at_(input.data()), end_(input.data() + input.size()), handler_(handler) {}

  bool read() {
    // Open containers, innermost last: true for an object. Deeper input is left to the library.
    std::array<bool, 1024> open{};
    std::size_t depth = 0;
    skipSpace();
    for (;;) {
      // A value.
      if (at_ == end_) return false;
      switch (*at_) {
        case '{':
          ++at_;
          if (!handler_.start_object(std::numeric_limits<std::size_t>::max())) return false;
          skipSpace();
          if (at_ != end_ && *at_ == '}') {
            ++at_;
            if (!handler_.end_object()) return false;
            break;
          }
          if (depth == open.size()) return false;
          open[depth++] = true;
          if (!member()) return false;
          continue;
        case '[':
          ++at_;
          if (!handler_.start_array(std::numeric_limits<std::size_t>::max())) return false;
          skipSpace();
          if (at_ != end_ && *at_ == ']') {
            ++at_;
            if (!handler_.end_array()) return false;
            break;
          }
          if (depth == open.size()) return false;
          open[depth++] = false;
          continue;
        case '"': {
          std::string_view text;
          if (!string(text) || !handler_.string(text)) return false;
          break;
        }
        case 't':
          if (!word("true") || !handler_.boolean(true)) return false;
          break;
        case 'f':
          if (!word("false") || !handler_.boolean(false)) return false;
          break;
        case 'n':
          if (!word("null") || !handler_.null()) return false;
          break;
        default:
          if (!number()) return false;
          break;
      }
      // After a value: the next one, or the end of containers.
      for (;;) {
        skipSpace();
        if (depth == 0) return at_ == end_;
        if (at_ == end_) return false;
        const char c = *at_++;
        const bool object = open[depth - 1];
        if (c == ',') {
          skipSpace();
          if (object && !member()) return false;
          break;
        }
        if (c != (object ? '}' : ']')) return false;
        if (!(object ? handler_.end_object() : handler_.end_array())) return false;
        --depth;
      }
    }
  }

 private:
  void skipSpace() {
    while (at_ != end_ && static_cast<unsigned char>(*at_) <= ' ' &&
           (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) {
      ++at_;
    }
  }

  // A member's name and its colon, leaving the reader at the value.
  bool member() {
    if (at_ == end_ || *at_ != '"') return false;
    std::string_view name;
    if (!string(name) || !handler_.key(name)) return false;
    skipSpace();
    if (at_ == end_ || *at_ != ':') return false;
    ++at_;
    skipSpace();
    return true;
  }

  bool word(std::string_view expected) {
    if (static_cast<std::size_t>(end_ - at_) < expected.size()) return false;
    if (std::memcmp(at_, expected.data(), expected.size()) != 0) return false;
    at_ += expected.size();
    return true;
  }

  // Past the plain bytes from `at_`.
  const char* skipPlain(const char* at) const {
#if defined(__SSE2__)
    // Sixteen bytes at a time: a quote, a backslash, a control byte or a byte of a longer UTF-8
    // sequence (negative as a signed byte, so below 0x20 too) ends the run.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end_ - at >= 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                        _mm_cmplt_epi8(chunk, space));
      const int mask = _mm_movemask_epi8(stop);
      if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
      at += 16;
    }
#endif
    while (at != end_ && plainBytes[static_cast<unsigned char>(*at)]) ++at;
    return at;
  }

  // A text from its opening quote. Without escapes it is a view into the input; with them it is
  // decoded into a buffer of the reader's, valid until the next text.
  bool string(std::string_view& text) {
    const char* const first = ++at_;
    bool decoded = false;
    const char* run = first;  // start of the bytes not yet copied while decoding
    for (;;) {
      at_ = skipPlain(at_);
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        if (decoded) {
          buffer_.append(run, at_);
          text = buffer_;
        } else {
          text = std::string_view(first, static_cast<std::size_t>(at_ - first));
        }
        ++at_;
        return true;
      }
      if (c >= 0x80) {
        const std::size_t length =
            velmora_interface::utf8::sequenceLength(std::string_view(at_, static_cast<std::size_t>(end_ - at_)), 0);
        if (length == 0) return false;
        at_ += length;
        continue;
      }
      if (c != '\\') return false;  // a control byte
      if (!decoded) {
        decoded = true;
        buffer_.clear();
      }
      buffer_.append(run, at_);
      if (!escape()) return false;
      run = at_;
    }
  }

  // One escape from its backslash, appended to the buffer.
  bool escape() {
    if (end_ - at_ < 2) return false;
    const char kind = at_[1];
    at_ += 2;
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        buffer_ += kind;
        return true;
      case 'b':
        buffer_ += '\b';
        return true;
      case 'f':
        buffer_ += '\f';
        return true;
      case 'n':
        buffer_ += '\n';
        return true;
      case 'r':
        buffer_ += '\r';
        return true;
      case 't':
        buffer_ += '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    std::uint32_t unit = 0;
    if (!hex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    velmora_core::text::appendUtf8(buffer_, static_cast<char32_t>(unit));
    return true;
  }

  bool hex4(std::uint32_t& unit) {
    if (end_ - at_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexDigit(at_[i]);
      if (digit < 0) return false;
      unit = unit * 16 + static_cast<std::uint32_t>(digit);
    }
    at_ += 4;
    return true;
  }

  static bool digit(const char* at, const char* end) { return at != end && *at >= '0' && *at <= '9'; }

  // A number in JSON's grammar. Whole numbers are read here when they fit 64 bits, the rest by
  // the standard library's correctly rounded reading, as the JSON library's own reading rounds.
  bool number() {
    const char* const first = at_;
    const bool minus = *at_ == '-';
    if (minus) ++at_;
    if (!digit(at_, end_)) return false;
    if (*at_ == '0') {
      ++at_;
    } else {
      while (digit(at_, end_)) ++at_;
    }
    const char* const wholeEnd = at_;
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      ++at_;
      if (!digit(at_, end_)) return false;
      while (digit(at_, end_)) ++at_;
      whole = false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!digit(at_, end_)) return false;
      while (digit(at_, end_)) ++at_;
      whole = false;
    }
    if (whole) {
      std::uint64_t magnitude = 0;
      for (const char* d = minus ? first + 1 : first; d != wholeEnd; ++d) {
        if (__builtin_mul_overflow(magnitude, 10u, &magnitude)) return false;
        if (__builtin_add_overflow(magnitude, static_cast<std::uint64_t>(*d - '0'), &magnitude)) return false;
      }
      if (!minus) return handler_.number_unsigned(magnitude);
      constexpr std::uint64_t lowest = std::uint64_t{1} << 63;
      if (magnitude > lowest) return false;
      const auto value =
          magnitude == lowest ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
      return handler_.number_integer(value);
    }
    double value = 0;
    const auto [last, failed] = std::from_chars(first, at_, value);
    // A reading out of range (the library gives infinity, refused, or zero) is left to it.
    if (failed != std::errc() || last != at_ || !std::isfinite(value)) return false;
    if (value == 0 && !zeroDigits(first, at_)) return false;
    return handler_.number_float(value, std::string_view(first, static_cast<std::size_t>(at_ - first)));
  }

  // Whether the digits before any exponent are all zeros.
  static bool zeroDigits(const char* first, const char* last) {
    for (const char* d = first; d != last && *d != 'e' && *d != 'E'; ++d) {
      if (*d >= '1' && *d <= '9') return false;
    }
    return true;
  }

  const char* at_;
  const char* const end_;
  Handler& handler_;
  std::string buffer_;
};

}  // namespace quick

// Gives `handler` the events of the whole input; false when the input is not of the plain form
// this reader handles (every malformed input among them) or the handler refused an event.
template <class Handler>
bool quick_read(std::string_view input, Handler& handler) {
  return quick::Reader<Handler>(input, handler).read();
}

}  // namespace velmora_import::json
