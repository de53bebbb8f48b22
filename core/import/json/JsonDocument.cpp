#include "core/import/json/JsonDocument.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/import/json/QuickReader.hpp"

namespace velmora_import::json {

namespace {

// Hands the input to the JSON parser one byte at a time and remembers the last byte it took,
// so every event and every failure knows its place in the input.
class MarkingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  MarkingIterator() = default;
  MarkingIterator(const char* at, const char** mark) : at_(at), mark_(mark) {}
  reference operator*() const {
    *mark_ = at_;
    return *at_;
  }
  MarkingIterator& operator++() {
    ++at_;
    return *this;
  }
  MarkingIterator operator++(int) {
    MarkingIterator before = *this;
    ++at_;
    return before;
  }
  bool operator==(const MarkingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_{};
  const char** mark_{};
};

}  // namespace

// Builds the document's nodes from the parser's events, in document order. With `places` it also
// notes each node's byte offset, from the last byte the parser took.
struct Builder {
  using Json = nlohmann::json;

  Document& document;
  const char* begin;
  const char* mark;
  std::vector<std::uint32_t>* places;
  std::vector<std::uint32_t> open;
  std::optional<Failure> failure;

  std::uint32_t offset() const { return static_cast<std::uint32_t>(mark - begin); }

  // Inlined into the readers: it runs for every value of a document.
  [[gnu::always_inline]] Document::Node& add(Kind kind) {
    auto& nodes = document.nodes_;
    const std::size_t index = nodes.size();
    if (index >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::length_error("JSON");
    if (places) places->push_back(offset());
    auto& node = nodes.emplace_back();
    node.kind = kind;
    node.end = static_cast<std::uint32_t>(index + 1);
    if (!open.empty()) ++nodes[open.back()].payload.count;
    return node;
  }

  // A text that lies in the input as it stands is kept as its place there; the others (decoded
  // escapes, and every text the JSON library hands over) are copied.
  void addText(Kind kind, std::string_view text) {
    const std::string_view input = document.input_;
    const bool inInput = text.data() >= input.data() && text.data() + text.size() <= input.data() + input.size();
    std::uint32_t begin = 0;
    if (inInput) {
      begin = static_cast<std::uint32_t>(text.data() - input.data());
    } else {
      begin = static_cast<std::uint32_t>(document.texts_.size());
      document.texts_.append(text);
    }
    auto& node = add(kind);
    node.flag = !inInput;
    node.payload.text = {begin, static_cast<std::uint32_t>(text.size())};
  }

  bool null() {
    add(Kind::null);
    return true;
  }
  bool boolean(bool value) {
    add(Kind::boolean).flag = value;
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    add(Kind::negative).payload.negative = value;
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    add(Kind::whole).payload.whole = value;
    return true;
  }
  bool number_float(Json::number_float_t value, std::string_view) {
    add(Kind::fraction).payload.fraction = value;
    return true;
  }
  bool string(std::string_view value) {
    addText(Kind::string, value);
    return true;
  }
  bool binary(Json::binary_t&) { return false; }
  bool key(std::string_view value) {
    // A key is not an element of its object: the member count rises once, with the value.
    addText(Kind::key, value);
    --document.nodes_[open.back()].payload.count;
    return true;
  }
  bool startContainer(Kind kind) {
    if (open.size() >= maxDepth) {
      failure = document.failureAt(offset(), Failure::Kind::notJson);
      return false;
    }
    add(kind);
    open.push_back(static_cast<std::uint32_t>(document.nodes_.size() - 1));
    return true;
  }
  bool endContainer() {
    document.nodes_[open.back()].end = static_cast<std::uint32_t>(document.nodes_.size());
    open.pop_back();
    return true;
  }
  bool start_object(std::size_t) { return startContainer(Kind::object); }
  bool end_object() { return endContainer(); }
  bool start_array(std::size_t) { return startContainer(Kind::array); }
  bool end_array() { return endContainer(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    failure = document.failureAt(offset(), Failure::Kind::notJson);
    return false;
  }
};

std::optional<Failure> Document::build(std::vector<std::uint32_t>* places, Reading reading) {
  nodes_.clear();
  texts_.clear();
  // Upper bounds, so neither buffer ever moves: every node takes at least two bytes of input and
  // texts never grow when their escapes are decoded. Pages that stay unused are never touched.
  nodes_.reserve(input_.size() / 2 + 2);
  texts_.reserve(input_.size());
  Builder builder{*this, input_.data(), input_.data(), places, {}, std::nullopt};
  builder.open.reserve(maxDepth);
  if (reading == Reading::quickFirst && !places) {
    if (quick_read(input_, builder)) return std::nullopt;
    // Not of the plain form (or not JSON at all): read again with the library, from the start.
    nodes_.clear();
    texts_.clear();
    builder.open.clear();
    builder.failure.reset();
  }
  bool parsed = false;
  if (places) {
    places->reserve(input_.size() / 2 + 2);
    const MarkingIterator first(input_.data(), &builder.mark);
    const MarkingIterator last(input_.data() + input_.size(), &builder.mark);
    parsed = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
  } else {
    parsed = nlohmann::json::sax_parse(input_.data(), input_.data() + input_.size(), &builder,
                                       nlohmann::json::input_format_t::json, true, false);
  }
  if (!parsed || builder.failure) return builder.failure.value_or(failureAt(builder.offset(), Failure::Kind::notJson));
  return std::nullopt;
}

std::expected<Document, Failure> Document::parse(std::string_view bytes, Reading reading) {
  Document document;
  document.input_ = bytes;
  // The parser would pass over a byte-order mark; a JSON document has none. Inputs beyond
  // 32-bit offsets never reach here (imports are read under 64 MB) and are refused as well.
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(Failure{Failure::Kind::notJson, 1, 1});
  }
  if (!document.build(nullptr, reading)) return document;
  // A failure is placed by reading once more, marking the place of every byte the parser takes.
  if (auto failure = document.build(&document.places_, Reading::libraryOnly)) return std::unexpected(*failure);
  return document;
}

std::uint32_t Document::placeOf(std::uint32_t index) const {
  if (places_.size() != nodes_.size()) {
    Document again;
    again.input_ = input_;
    places_.clear();
    again.build(&places_, Reading::libraryOnly);
  }
  return index < places_.size() ? places_[index] : 0;
}

Failure Document::failureAt(std::uint32_t offset, Failure::Kind kind) const {
  const std::string_view before = input_.substr(0, std::min<std::size_t>(offset, input_.size()));
  const std::size_t lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = lines == 0 ? 0 : before.rfind('\n') + 1;
  return Failure{kind, lines + 1, offset - lineStart + 1};
}

Failure Value::shape() const { return document_->failureAt(document_->placeOf(index_), Failure::Kind::shape); }

}  // namespace velmora_import::json
