/*
 * Finds the Favorites folder in a bookmark page and rebuilds its tree of folders and tabs.
 * favorites makes the bytes valid UTF-8, checks the doctype and feeds the tokens in page order to
 * a Reader, whose finish must come last. The Reader gathers the text of a link or heading until a
 * tag ends it, and keeps one stack of open lists and another of open folders. Entries dropped
 * inside Favorites are counted, while links outside it are ignored.
 */
#include "core/import/safari/SafariFavorites.hpp"

#include <optional>

#include "core/import/Counts.hpp"
#include "core/import/WebAddress.hpp"
#include "core/import/safari/SafariTokens.hpp"
#include "core/rules/text/Text.hpp"
#include "interface/wire/Utf8.hpp"

namespace velmora_import::safari {

namespace {

using file::Item;

constexpr std::string_view doctype = "<!doctype netscape-bookmark-file-1>";
constexpr std::string_view readingListId = "com.apple.ReadingList";
// Folders deeper than this below the Favorites root are skipped.
constexpr std::size_t mostFolders = 32;

// Invalid sequences become U+FFFD; valid text is taken as it is.
std::string lossy_utf8(std::string_view bytes) {
  if (velmora_interface::utf8::isValid(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  // Replaces one invalid byte at a time, so reading resumes at the very next byte: 61 FF 62 gives
  // "a", U+FFFD, "b".
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t n = velmora_interface::utf8::sequenceLength(bytes, at);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
    } else {
      out.append(bytes, at, n);
      at += n;
    }
  }
  return out;
}

// Links in outside are dropped uncounted; those in skipped lie below a folder that was too deep
// and are counted.
enum class Scope : std::uint8_t { outside, favourites, skipped };
// What close_level has to do when the list ends. It is settled on opening, because the heading is
// gone by then.
enum class Close : std::uint8_t { favouritesRoot, folder, skippedFolder, outsideHeading, bareList };

struct Frame {
  Scope scope;
  Close close;
};

// The name stays empty for the Favorites root and for a folder without a title.
struct Folder {
  std::optional<std::string> name;
  std::vector<Item> items;
};

// depth is the number of levels open around the heading, which open_level compares with the depth
// of the page's first entry.
struct Heading {
  std::string title;
  std::size_t depth;
  bool readingList;
};

// The tags handled here call flush_text first, so gathered text goes to its own link or heading
// before settle_heading or a list changes the levels.
class Reader {
 public:
  void start(const Token::Start& tag) {
    if (tag.name == "A") {
      flush_text();
      settle_heading();
      mark_first_entry();
      pending_ = Pending::link;
      text_.clear();
      address_ = attribute(tag, "HREF");
    } else if (tag.name == "H3") {
      flush_text();
      settle_heading();
      mark_first_entry();
      pending_ = Pending::heading;
      text_.clear();
      const auto id = attribute(tag, "ID");
      headingIsReadingList_ = id && *id == readingListId;
    } else if (tag.name == "DL") {
      flush_text();
      std::optional<Heading> heading = std::move(heading_);
      // A moved-from optional still holds a value; without the reset, settle_heading would open
      // the same folder again.
      heading_.reset();
      open_level(heading);
    } else if (tag.name == "DT") {
      flush_text();
      settle_heading();
    } else if (tag.name == "DD") {
      // Ends the text but leaves the heading waiting, so a description may stand between a heading
      // and its list.
      flush_text();
    }
  }

  void end(const Token::End& tag) {
    // The heading is not settled here, because its list comes after the end tag.
    if (tag.name == "A" || tag.name == "H3") {
      flush_text();
    } else if (tag.name == "DL") {
      flush_text();
      settle_heading();
      close_level();
    }
  }

  void text(std::string_view text) {
    // Text outside a link or heading, such as a description or line breaks between tags, is
    // dropped.
    if (pending_ != Pending::none) text_.append(text);
  }

  std::expected<PageOutcome, std::string> finish() {
    // Finishes what a cut-off page left open, in the order a closing tag would, so that entries
    // already read are kept. result_ is set only once the root level closes.
    flush_text();
    settle_heading();
    while (!levels_.empty()) close_level();
    if (!result_) return std::unexpected(std::string("no Favorites folder"));
    return PageOutcome{Favorites{std::move(*result_), skipped_}};
  }

 private:
  enum class Pending : std::uint8_t { none, heading, link };

  static std::optional<std::string> attribute(const Token::Start& tag, std::string_view name) {
    for (const auto& [key, value] : tag.attributes) {
      if (key == name) return value;
    }
    return std::nullopt;
  }

  Scope top_scope() const { return levels_.empty() ? Scope::outside : levels_.back().scope; }

  void mark_first_entry() {
    // Only the first link or heading sets the depth; later ones leave it alone.
    if (!firstEntryDepth_) firstEntryDepth_ = levels_.size();
  }

  void flush_text() {
    const Pending pending = pending_;
    // Cleared at once, so a second call, as when "</A>" is followed by "<DT>", adds nothing.
    pending_ = Pending::none;
    if (pending == Pending::heading) {
      heading_ = Heading{clean_text(text_), levels_.size(), headingIsReadingList_};
    } else if (pending == Pending::link) {
      switch (top_scope()) {
        case Scope::outside:
          break;
        case Scope::skipped:
          addSaturating(skipped_, 1);
          break;
        case Scope::favourites:
          if (!address_ || !is_web_address(*address_)) {
            addSaturating(skipped_, 1);
          } else {
            // The favourites scope exists only while the root folder is open, so folders_ is not
            // empty here.
            folders_.back().items.push_back(Item{Item::Tab{clean_text(text_), std::move(*address_)}});
          }
          break;
      }
    }
    text_.clear();
  }

  // A heading not followed by a list: as if an empty list had followed it.
  void settle_heading() {
    if (!heading_) return;
    std::optional<Heading> heading = std::move(heading_);
    heading_.reset();
    open_level(heading);
    close_level();
  }

  // Pushes exactly one frame in every case, so each close_level undoes one open_level.
  void open_level(const std::optional<Heading>& heading) {
    const Scope parent = top_scope();
    if (!heading) {
      // A list without a heading keeps its parent's scope, and its links join the folder around
      // it. It needs a frame so that its end tag does not close that folder.
      levels_.push_back(Frame{parent, Close::bareList});
      return;
    }
    // The root is the first heading at the first entry's depth that is not the reading list. With
    // one outer list open, the first entry has depth 1, so a reading list at depth 1 is passed
    // over and the next heading at depth 1 is taken.
    if (!favouritesFound_ && !heading->readingList && firstEntryDepth_ && *firstEntryDepth_ == heading->depth) {
      favouritesFound_ = true;
      folders_.push_back(Folder{});
      levels_.push_back(Frame{Scope::favourites, Close::favouritesRoot});
      return;
    }
    switch (parent) {
      case Scope::outside:
        levels_.push_back(Frame{Scope::outside, Close::outsideHeading});
        break;
      case Scope::favourites:
        // folders_ includes the root: at 33 entries, 32 folders are open below it and the next one
        // is skipped.
        if (folders_.size() > mostFolders) {
          levels_.push_back(Frame{Scope::skipped, Close::skippedFolder});
        } else {
          std::optional<std::string> name;
          if (!heading->title.empty()) name = heading->title;
          folders_.push_back(Folder{std::move(name), {}});
          levels_.push_back(Frame{Scope::favourites, Close::folder});
        }
        break;
      case Scope::skipped:
        levels_.push_back(Frame{Scope::skipped, Close::skippedFolder});
        break;
    }
  }

  void close_level() {
    // A closing tag without an open list is ignored.
    if (levels_.empty()) return;
    const Frame frame = levels_.back();
    levels_.pop_back();
    switch (frame.close) {
      case Close::favouritesRoot:
        // An empty Favorites folder still sets result_, so it gives an empty list and not an
        // error.
        result_ = std::move(folders_.back().items);
        folders_.pop_back();
        break;
      case Close::folder: {
        Folder folder = std::move(folders_.back());
        folders_.pop_back();
        // After the pop, the last folder is the parent. Adding the finished folder at its close
        // keeps the page's order among its siblings.
        folders_.back().items.push_back(Item{Item::Folder{std::move(folder.name), std::move(folder.items)}});
        break;
      }
      case Close::skippedFolder:
        // Counts the folder itself besides its links: a skipped folder with two links adds 3.
        addSaturating(skipped_, 1);
        break;
      case Close::outsideHeading:
      case Close::bareList:
        break;
    }
  }

  // Innermost last in both stacks. Each favouritesRoot or folder frame has one entry in folders_,
  // pushed and popped with it; other frames have none.
  std::vector<Frame> levels_;
  std::vector<Folder> folders_;
  Pending pending_{Pending::none};
  std::string text_;
  std::optional<std::string> address_;
  bool headingIsReadingList_{};
  std::optional<Heading> heading_;
  std::optional<std::size_t> firstEntryDepth_;
  bool favouritesFound_{};
  std::optional<std::vector<Item>> result_;
  std::uint32_t skipped_{};
};

}  // namespace

std::expected<PageOutcome, std::string> favorites(std::string_view bytes) {
  // The tokens hold slices of this string, so it must outlive the loop below.
  const std::string page = lossy_utf8(bytes);
  std::size_t at = 0;
  while (at < page.size()) {
    if (const std::size_t n = white_space_at(page, at)) {
      at += n;
    } else if (std::string_view(page).substr(at).starts_with("\xEF\xBB\xBF")) {
      at += 3;
    } else {
      break;
    }
  }
  const std::string_view rest = std::string_view(page).substr(at);
  if (rest.size() < doctype.size() ||
      !velmora_core::text::asciiEqualIgnoringCase(rest.substr(0, doctype.size()), doctype)) {
    // Another kind of file is an ordinary outcome; the error is kept for a bookmark page without
    // the folder.
    return PageOutcome{NotASafariExport{}};
  }

  Reader reader;
  Tokens tokens(rest.substr(doctype.size()));
  while (auto token = tokens.next()) {
    if (const auto* start = std::get_if<Token::Start>(&token->value)) {
      reader.start(*start);
    } else if (const auto* end = std::get_if<Token::End>(&token->value)) {
      reader.end(*end);
    } else {
      reader.text(std::get<Token::Text>(token->value).text);
    }
  }
  return reader.finish();
}

file::SidebarFile sidebar(std::vector<file::Item> items) {
  std::vector<file::Space> spaces;
  spaces.push_back(file::Space{std::nullopt, std::nullopt, 0, std::move(items)});
  return file::SidebarFile::new_("safari", std::move(spaces), {});
}

}  // namespace velmora_import::safari
