/*
 * Walks the feed's text once from front to back, with at_ as the position its steps share, and
 * stops at the first thing it refuses. read() passes over the text between markup and hands each
 * "<" it meets to markup(), which picks the reader for that kind by its opening characters. A
 * start tag pushes its name on open_ and an end tag must match and pop it, so the stack tells
 * whether the position is inside the root.
 */
#include "shell/updates/engine/FeedMarkup.hpp"

#include <fmt/format.h>

#include <vector>

namespace velmora::updates {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool startsName(char c) { return isAsciiLetter(c) || c == '_' || c == ':'; }
bool inName(char c) { return startsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Serves one text, once. open_ holds views into that text, so it must outlive the reader.
class MarkupReader {
 public:
  explicit MarkupReader(std::string_view text) : text_(text) {}

  std::expected<void, std::string> read() {
    if (text_.find('\0') != std::string_view::npos) return std::unexpected("the feed holds a NUL byte");
    // A UTF-8 byte order mark isn't space, so without this step it would be refused as text
    // outside the root.
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    while (at_ < text_.size()) {
      if (text_[at_] != '<') {
        if (open_.empty() && !isSpace(text_[at_])) return std::unexpected("the feed holds text outside its root");
        ++at_;
        continue;
      }
      std::expected<void, std::string> step = markup();
      if (!step) return step;
    }
    if (!open_.empty()) return std::unexpected("the feed ends inside an element");
    if (!rootSeen_) return std::unexpected("the feed has no root element");
    return {};
  }

 private:
  std::expected<void, std::string> markup() {
    const std::string_view rest = text_.substr(at_);
    // The order matters: "<!" also begins comments, CDATA sections and document types, so it is
    // tested after them and refuses what is left, such as an entity declaration.
    if (rest.starts_with("<!--")) return skipPast("-->", 4, "a comment");
    if (rest.starts_with("<?")) return skipPast("?>", 2, "a processing instruction");
    if (rest.starts_with("<![CDATA[")) {
      if (open_.empty()) return std::unexpected("the feed holds CDATA outside its root");
      return skipPast("]]>", 9, "a CDATA section");
    }
    if (rest.starts_with("<!DOCTYPE")) return std::unexpected("the feed declares a document type");
    if (rest.starts_with("<!")) return std::unexpected("the feed holds a declaration");
    if (rest.starts_with("</")) return endTag();
    return startTag();
  }

  // Searches from behind the opening's own characters, so that its dashes can't serve as the end
  // too: "<!-->" is an unfinished comment, not a whole one.
  std::expected<void, std::string> skipPast(std::string_view end, std::size_t opening, const char* what) {
    const std::size_t found = text_.find(end, at_ + opening);
    if (found == std::string_view::npos) return std::unexpected(fmt::format("the feed ends inside {}", what));
    at_ = found + end.size();
    return {};
  }

  // Returns the name at at_ and moves past it, or an empty view with at_ unmoved when no name
  // starts there.
  std::string_view name() {
    const std::size_t start = at_;
    if (at_ >= text_.size() || !startsName(text_[at_])) return {};
    while (at_ < text_.size() && inName(text_[at_])) ++at_;
    return text_.substr(start, at_ - start);
  }

  bool skipSpace() {
    const std::size_t start = at_;
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    return at_ > start;
  }

  std::expected<void, std::string> endTag() {
    at_ += 2;
    const std::string_view closed = name();
    skipSpace();
    if (closed.empty() || at_ >= text_.size() || text_[at_] != '>') return std::unexpected("a malformed end tag");
    // Only the innermost open element can be closed, and its name must match byte for byte:
    // "<a><b></a>" and "<a></A>" both fail here.
    if (open_.empty() || open_.back() != closed) return std::unexpected("an end tag that matches no start tag");
    open_.pop_back();
    ++at_;
    return {};
  }

  std::expected<void, std::string> startTag() {
    // rootSeen_ is set by the first complete start tag, so an empty stack with it set means that
    // the root is already closed.
    if (open_.empty() && rootSeen_) return std::unexpected("the feed has more than one root element");
    ++at_;
    const std::string_view element = name();
    if (element.empty()) return std::unexpected("a malformed start tag");
    if (++elements_ > mostFeedElements)
      return std::unexpected(fmt::format("the feed has more than {} elements", mostFeedElements));
    std::size_t attributes = 0;
    while (true) {
      // Remembered because an attribute needs space before it while the tag's end doesn't:
      // a="1"b="2" is refused below, a="1"> is not.
      const bool spaced = skipSpace();
      if (at_ >= text_.size()) return std::unexpected("the feed ends inside a start tag");
      if (text_.substr(at_).starts_with("/>")) {
        // Not pushed on open_, since no end tag will follow to pop it.
        at_ += 2;
        break;
      }
      if (text_[at_] == '>') {
        ++at_;
        // Tested before the push: with 32 elements open, the next one that isn't self-closing is
        // refused.
        if (open_.size() >= mostFeedDepth)
          return std::unexpected(fmt::format("the feed nests elements more than {} deep", mostFeedDepth));
        open_.push_back(element);
        break;
      }
      if (!spaced || name().empty()) return std::unexpected("a malformed attribute");
      if (++attributes > mostFeedAttributes)
        return std::unexpected(fmt::format("an element has more than {} attributes", mostFeedAttributes));
      skipSpace();
      if (at_ >= text_.size() || text_[at_] != '=') return std::unexpected("an attribute without a value");
      ++at_;
      skipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return std::unexpected("an unquoted value");
      // Looks for the same quote that opened the value, so the other kind may stand inside it.
      const std::size_t close = text_.find(text_[at_], at_ + 1);
      if (close == std::string_view::npos) return std::unexpected("the feed ends inside a value");
      if (text_.substr(at_ + 1, close - at_ - 1).find('<') != std::string_view::npos)
        return std::unexpected("a value holds \"<\"");
      at_ = close + 1;
    }
    rootSeen_ = true;
    return {};
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::vector<std::string_view> open_;
  std::size_t elements_ = 0;
  bool rootSeen_ = false;
};

}  // namespace

std::expected<void, std::string> checkFeedMarkup(std::string_view text) { return MarkupReader(text).read(); }

}  // namespace velmora::updates
