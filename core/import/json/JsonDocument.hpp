#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/import/json/JsonFailure.hpp"

// One whole JSON document read from bytes into a compact tree that the import readers walk. The
// tree keeps what the readers' rules need and a plain JSON value loses: members in their order
// with repeats, whether a number was written as a whole number, with a minus sign or with a
// fraction or exponent, and the place of every value for the wording of a shape failure.
namespace velmora_import::json {

// Arrays and objects nest at most this deep, the outer value counting as level 1.
inline constexpr std::size_t maxDepth = 127;

enum class Kind : std::uint8_t {
  null,
  boolean,
  whole,     // plain digits: no minus sign, fraction or exponent, fits 64 bits
  negative,  // a minus sign and digits, fits a signed 64-bit value (minus zero included)
  fraction,  // a fraction or an exponent, or a whole number too large for 64 bits
  string,
  array,
  object,
  key,  // a member name inside an object; never handed out as a value
};

class Document;

// A value of a document; valid while its document lives and stays in place, and the input it was
// read from with it: texts without escapes are read from the input where they stand.
class Value {
 public:
  Value(const Document* document, std::uint32_t index) : document_(document), index_(index) {}

  Kind kind() const;
  bool isNull() const { return kind() == Kind::null; }
  bool boolean() const;
  std::uint64_t whole() const;
  std::int64_t negative() const;
  double fraction() const;
  std::string_view text() const;
  std::size_t size() const;  // elements of an array, members of an object

  // A shape failure placed at this value.
  Failure shape() const;

  class Iterator;
  struct Range;
  // Elements of an array in order; members of an object in order (repeats included) as
  // (name, value) pairs through memberName() and memberValue().
  Range children() const;

  const Document* document() const { return document_; }
  std::uint32_t index() const { return index_; }

 private:
  const Document* document_;
  std::uint32_t index_;
};

class Document {
 public:
  // How a document is read: by a quick reader of the plain form that falls back to the JSON
  // library for anything else, or by the library alone. Both give the same document and the same
  // failures; the second is there to show it.
  enum class Reading : std::uint8_t { quickFirst, libraryOnly };

  // Reads exactly one JSON value; space, tab, line feed and carriage return may stand around it.
  // Fails with the not-JSON kind for malformed input, a byte-order mark, bytes after the value,
  // numbers beyond 64-bit floating point and nesting deeper than maxDepth.
  static std::expected<Document, Failure> parse(std::string_view bytes, Reading reading = Reading::quickFirst);

  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Value root() const { return Value(this, 0); }

 private:
  friend class Value;
  friend class Value::Iterator;
  friend struct Builder;
  Document() = default;

  struct Node {
    Kind kind{};
    bool flag{};          // a boolean's value; for a text, whether it is held in texts_ rather than the input
    std::uint32_t end{};  // index just past the node's subtree
    union {
      std::uint64_t whole;
      std::int64_t negative;
      double fraction;
      struct {
        std::uint32_t begin;
        std::uint32_t length;
      } text;
      std::uint32_t count;
    } payload{};
  };

  Failure failureAt(std::uint32_t offset, Failure::Kind kind) const;
  // Reads the input into this document; with `places`, also the byte offset of every node.
  std::optional<Failure> build(std::vector<std::uint32_t>* places, Reading reading);
  // The byte offset of a node, for the place of a shape failure.
  std::uint32_t placeOf(std::uint32_t index) const;

  std::string_view input_;
  std::vector<Node> nodes_;
  std::string texts_;
  // Every node's byte offset, found only when a failure needs one: marking each byte's place while
  // reading halves the reader's speed, and most documents never fail.
  mutable std::vector<std::uint32_t> places_;
};

class Value::Iterator {
 public:
  Iterator(const Document* document, std::uint32_t index, bool members)
      : document_(document), index_(index), members_(members) {}
  // For an array element the value; for an object member its value (see memberName()).
  Value operator*() const { return Value(document_, members_ ? index_ + 1 : index_); }
  std::string_view memberName() const { return Value(document_, index_).text(); }
  Failure nameShape() const { return Value(document_, index_).shape(); }
  Iterator& operator++();
  bool operator==(const Iterator& other) const { return index_ == other.index_; }

 private:
  const Document* document_;
  std::uint32_t index_;
  bool members_;
};

struct Value::Range {
  Iterator first;
  Iterator last;
  Iterator begin() const { return first; }
  Iterator end() const { return last; }
};

// Read for every value a reader looks at, so kept beside the types.
inline Kind Value::kind() const { return document_->nodes_[index_].kind; }
inline bool Value::boolean() const { return document_->nodes_[index_].flag; }
inline std::uint64_t Value::whole() const { return document_->nodes_[index_].payload.whole; }
inline std::int64_t Value::negative() const { return document_->nodes_[index_].payload.negative; }
inline double Value::fraction() const { return document_->nodes_[index_].payload.fraction; }

inline std::string_view Value::text() const {
  const auto& node = document_->nodes_[index_];
  if (node.kind != Kind::string && node.kind != Kind::key) return {};
  const char* held = node.flag ? document_->texts_.data() : document_->input_.data();
  return std::string_view(held + node.payload.text.begin, node.payload.text.length);
}

inline std::size_t Value::size() const {
  const auto& node = document_->nodes_[index_];
  return node.kind == Kind::array || node.kind == Kind::object ? node.payload.count : 0;
}

inline Value::Range Value::children() const {
  const auto& node = document_->nodes_[index_];
  const bool members = node.kind == Kind::object;
  const bool container = members || node.kind == Kind::array;
  const std::uint32_t first = container ? index_ + 1 : node.end;
  return Range{Iterator(document_, first, members), Iterator(document_, node.end, members)};
}

inline Value::Iterator& Value::Iterator::operator++() {
  // Past the element, or past the member's name and its value.
  const std::uint32_t value = members_ ? index_ + 1 : index_;
  index_ = document_->nodes_[value].end;
  return *this;
}

}  // namespace velmora_import::json
