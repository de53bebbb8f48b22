#include "core/import/json/JsonDocument.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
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
// notes each node's byte offset, from the last byte the parser took. Members the selection does
// not read are passed over: their events arrive like any others, but make no node.
struct Builder {
  using Json = nlohmann::json;

  // An open container that has a node, with the record its contents are read by.
  struct Open {
    std::uint32_t node;
    std::uint8_t record;
    bool object;
  };

  Document& document;
  NodeStore& nodes;
  std::string& texts;
  const Selection* selection;
  const char* begin;
  const char* mark;
  std::vector<std::uint32_t>* places;
  std::vector<Open> open{};
  std::optional<Failure> failure{};
  // The record of the value after the member name just read.
  std::uint8_t memberRecord{Selection::whole};
  // The next value belongs to a member no one reads.
  bool passNext{};
  // Containers open inside a value being passed over.
  std::size_t passDepth{};

  std::uint32_t offset() const { return static_cast<std::uint32_t>(mark - begin); }

  // The record the next value is read by.
  std::uint8_t nextRecord() const {
    if (open.empty()) return selection ? selection->root : Selection::whole;
    const Open& top = open.back();
    if (top.object) return memberRecord;
    return top.record == Selection::whole ? Selection::whole : selection->records[top.record].elements;
  }

  // Whether a scalar value is passed over; ends the passing over of a member that held it.
  bool passScalar() {
    if (passDepth != 0) return true;
    if (!passNext) return false;
    passNext = false;
    return true;
  }

  // Inlined into the readers: it runs for every value of a document.
  [[gnu::always_inline]] Node& add(Kind kind) {
    if (places) places->push_back(offset());
    auto& node = nodes.push();
    node.kind = kind;
    if (!open.empty()) ++nodes[open.back().node].word[1];
    return node;
  }

  // A text that lies in the input as it stands is kept as its place there; the others (decoded
  // escapes, and every text the JSON library hands over) are copied.
  void addText(Kind kind, std::string_view text) {
    const std::string_view input = document.input_;
    const bool inInput = text.data() >= input.data() && text.data() + text.size() <= input.data() + input.size();
    std::uint32_t first = 0;
    if (inInput) {
      first = static_cast<std::uint32_t>(text.data() - input.data());
    } else {
      first = static_cast<std::uint32_t>(texts.size());
      texts.append(text);
    }
    auto& node = add(kind);
    node.flag = !inInput;
    node.word[0] = first;
    node.word[1] = static_cast<std::uint32_t>(text.size());
  }

  void addNumber(Kind kind, std::uint64_t bits) { std::memcpy(add(kind).word, &bits, sizeof bits); }

  bool null() {
    if (!passScalar()) add(Kind::null);
    return true;
  }
  bool boolean(bool value) {
    if (!passScalar()) add(Kind::boolean).flag = value;
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    if (!passScalar()) addNumber(Kind::negative, static_cast<std::uint64_t>(value));
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    if (!passScalar()) addNumber(Kind::whole, value);
    return true;
  }
  bool number_float(Json::number_float_t value, std::string_view) {
    if (!passScalar()) addNumber(Kind::fraction, std::bit_cast<std::uint64_t>(value));
    return true;
  }
  bool string(std::string_view value) {
    if (!passScalar()) addText(Kind::string, value);
    return true;
  }
  bool binary(Json::binary_t&) { return false; }
  bool key(std::string_view value) {
    if (passDepth != 0) return true;
    const Open& top = open.back();
    if (top.record == Selection::whole) {
      memberRecord = Selection::whole;
    } else if (const Selection::Member* member = selection->records[top.record].find(value)) {
      memberRecord = member->record;
    } else {
      passNext = true;
      return true;
    }
    // A key is not an element of its object: the member count rises once, with the value.
    addText(Kind::key, value);
    --nodes[top.node].word[1];
    return true;
  }
  bool startContainer(Kind kind) {
    // Containers passed over count towards the depth as much as those kept.
    if (open.size() + passDepth >= maxDepth) {
      failure = document.failureAt(offset(), Failure::Kind::notJson);
      return false;
    }
    if (passDepth != 0 || passNext) {
      passNext = false;
      ++passDepth;
      return true;
    }
    const std::uint8_t record = nextRecord();
    add(kind);
    open.push_back(Open{static_cast<std::uint32_t>(nodes.size() - 1), record, kind == Kind::object});
    return true;
  }
  bool endContainer() {
    if (passDepth != 0) {
      --passDepth;
      return true;
    }
    nodes[open.back().node].word[0] = static_cast<std::uint32_t>(nodes.size());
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

Document::Document(std::string_view input, const Selection* selection, Buffers* buffers)
    : input_(input), selection_(selection), buffers_(borrow(buffers)) {}

std::unique_ptr<Buffers, Document::GiveBack> Document::borrow(Buffers* buffers) {
  if (buffers && !buffers->lent_) {
    buffers->lent_ = true;
    return {buffers, GiveBack{false}};
  }
  return {new Buffers, GiveBack{true}};
}

void Document::giveBack(Buffers* buffers, bool owned) noexcept {
  if (owned) {
    delete buffers;
  } else {
    buffers->lent_ = false;
  }
}

std::optional<Failure> Document::build(std::vector<std::uint32_t>* places, Reading reading) {
  auto& nodes = buffers_->nodes_;
  auto& texts = buffers_->texts_;
  // Upper bounds, so neither buffer ever moves: every node takes at least two bytes of input (a
  // container its brackets, a scalar or a name itself and the comma or colon after it) but the
  // last value and the containers a malformed input leaves open, at most maxDepth; texts never
  // grow when their escapes are decoded. Pages that stay unused are never touched. Inputs are
  // below 4 GiB, so node indices fit 32 bits.
  const std::size_t mostNodes = input_.size() / 2 + maxDepth + 2;
  nodes.reset(mostNodes);
  texts.clear();
  texts.reserve(input_.size());
  Builder builder{*this, nodes, texts, selection_, input_.data(), input_.data(), places};
  builder.open.reserve(maxDepth);
  const auto done = [&](std::optional<Failure> failure) {
    nodes_ = nodes.data();
    texts_ = texts.data();
    return failure;
  };
  if (reading == Reading::quickFirst && !places) {
    if (quick_read(input_, builder)) return done(std::nullopt);
    // Not of the plain form (or not JSON at all): read again with the library, from the start.
    nodes.reset(mostNodes);
    texts.clear();
    builder.open.clear();
    builder.failure.reset();
    builder.memberRecord = Selection::whole;
    builder.passNext = false;
    builder.passDepth = 0;
  }
  bool parsed = false;
  if (places) {
    places->reserve(mostNodes);
    const MarkingIterator first(input_.data(), &builder.mark);
    const MarkingIterator last(input_.data() + input_.size(), &builder.mark);
    parsed = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
  } else {
    parsed = nlohmann::json::sax_parse(input_.data(), input_.data() + input_.size(), &builder,
                                       nlohmann::json::input_format_t::json, true, false);
  }
  if (!parsed || builder.failure) {
    return done(builder.failure.value_or(failureAt(builder.offset(), Failure::Kind::notJson)));
  }
  return done(std::nullopt);
}

std::expected<Document, Failure> Document::parse(std::string_view bytes, Options options) {
  Document document(bytes, options.selection, options.buffers);
  // The parser would pass over a byte-order mark; a JSON document has none. Inputs beyond
  // 32-bit offsets never reach here (imports are read under 64 MB) and are refused as well.
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(Failure{Failure::Kind::notJson, 1, 1});
  }
  if (!document.build(nullptr, options.reading)) return document;
  // A failure is placed by reading once more, marking the place of every byte the parser takes.
  if (auto failure = document.build(&document.places_, Reading::libraryOnly)) return std::unexpected(*failure);
  return document;
}

std::uint32_t Document::placeOf(std::uint32_t index) const {
  if (places_.size() != buffers_->nodes_.size()) {
    // The same reading with the same selection gives the same nodes, now with their places.
    Document again(input_, selection_, nullptr);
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
