#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/import/json/JsonBuffers.hpp"
#include "core/import/json/JsonFailure.hpp"
#include "core/import/json/JsonNode.hpp"
#include "core/import/json/Selection.hpp"

// One whole JSON document read from bytes into a compact tree that the import readers walk. The
// tree keeps what the readers' rules need and a plain JSON value loses: members in their order
// with repeats, whether a number was written as a whole number, with a minus sign or with a
// fraction or exponent, and the place of every value for the wording of a shape failure. A reader
// of a large file names the members it reads (a Selection), and the tree holds nothing else.
namespace velmora_import::json {

// Arrays and objects nest at most this deep, the outer value counting as level 1.
inline constexpr std::size_t maxDepth = 127;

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
  const Node& node() const;

  const Document* document_;
  std::uint32_t index_;
};

class Document {
 public:
  // How a document is read: by a quick reader of the plain form that falls back to the JSON
  // library for anything else, or by the library alone. Both give the same document and the same
  // failures; the second is there to show it.
  enum class Reading : std::uint8_t { quickFirst, libraryOnly };

  struct Options {
    Reading reading = Reading::quickFirst;
    // What of the document is kept; nothing keeps all of it.
    const Selection* selection = nullptr;
    // Where the nodes are kept; nothing, or buffers lent to another document, gives fresh ones.
    Buffers* buffers = nullptr;
  };

  // Reads exactly one JSON value; space, tab, line feed and carriage return may stand around it.
  // Fails with the not-JSON kind for malformed input, a byte-order mark, bytes after the value,
  // numbers beyond 64-bit floating point and nesting deeper than maxDepth. A selection changes
  // neither: the members it leaves out are read all the same, only not kept.
  static std::expected<Document, Failure> parse(std::string_view bytes, Options options);
  static std::expected<Document, Failure> parse(std::string_view bytes, Reading reading = Reading::quickFirst) {
    return parse(bytes, Options{.reading = reading});
  }

  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  Value root() const { return Value(this, 0); }

 private:
  friend class Value;
  friend class Value::Iterator;
  friend struct Builder;

  // Frees buffers of the document's own and gives lent ones back.
  struct GiveBack {
    bool owned{true};
    void operator()(Buffers* buffers) const noexcept { giveBack(buffers, owned); }
  };
  static void giveBack(Buffers* buffers, bool owned) noexcept;
  // The given buffers when they are not lent to another document, else buffers of its own.
  static std::unique_ptr<Buffers, GiveBack> borrow(Buffers* buffers);

  Document(std::string_view input, const Selection* selection, Buffers* buffers);

  Failure failureAt(std::uint32_t offset, Failure::Kind kind) const;
  // Reads the input into this document; with `places`, also the byte offset of every node.
  std::optional<Failure> build(std::vector<std::uint32_t>* places, Reading reading);
  // The byte offset of a node, for the place of a shape failure.
  std::uint32_t placeOf(std::uint32_t index) const;
  // The index just past a node's subtree.
  std::uint32_t endOf(std::uint32_t index) const {
    const Node& node = nodes_[index];
    return node.container() ? node.word[0] : index + 1;
  }

  std::string_view input_;
  const Selection* selection_{};
  std::unique_ptr<Buffers, GiveBack> buffers_;
  // The buffers' nodes and texts once read; they stay in place while the document lives.
  const Node* nodes_{};
  const char* texts_{};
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
inline const Node& Value::node() const { return document_->nodes_[index_]; }
inline Kind Value::kind() const { return node().kind; }
inline bool Value::boolean() const { return node().flag; }
inline std::uint64_t Value::whole() const {
  std::uint64_t value = 0;
  std::memcpy(&value, node().word, sizeof value);
  return value;
}
inline std::int64_t Value::negative() const { return static_cast<std::int64_t>(whole()); }
inline double Value::fraction() const { return std::bit_cast<double>(whole()); }

inline std::string_view Value::text() const {
  const Node& n = node();
  if (n.kind != Kind::string && n.kind != Kind::key) return {};
  const char* held = n.flag ? document_->texts_ : document_->input_.data();
  return std::string_view(held + n.word[0], n.word[1]);
}

inline std::size_t Value::size() const {
  const Node& n = node();
  return n.container() ? n.word[1] : 0;
}

inline Value::Range Value::children() const {
  const Node& n = node();
  const bool members = n.kind == Kind::object;
  const std::uint32_t end = document_->endOf(index_);
  const std::uint32_t first = n.container() ? index_ + 1 : end;
  return Range{Iterator(document_, first, members), Iterator(document_, end, members)};
}

inline Value::Iterator& Value::Iterator::operator++() {
  // Past the element, or past the member's name and its value.
  const std::uint32_t value = members_ ? index_ + 1 : index_;
  index_ = document_->endOf(value);
  return *this;
}

}  // namespace velmora_import::json
