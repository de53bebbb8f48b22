/*
 * Rebuilds WebKit's context menu for a page in the browser's own words. page_menu_kind first turns
 * an item's identifier and tag into a kind, and submenu_kind names a submenu from its first item.
 * page_menu then walks the items in order and replaces, expands, drops or keeps each one by kind,
 * passing the titles of kept items through page_menu_title. Entries refer to the engine's items by
 * their index in the input, so that list must keep its order for as long as the entries are used.
 */
#include "core/rules/page_view/PageMenu.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "core/rules/command_bar/SearchEngines.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::page_view {

namespace vi = velmora_interface;
using K = vi::PageMenuKind;
using Entry = vi::PageMenuEntry;

namespace {

// Items with this identifier all look alike by name, so page_menu_kind tells them apart by tag.
constexpr std::string_view forwardedAction = "forwardContextMenuAction:";
constexpr std::string_view identifierPrefix = "WKMenuItemIdentifier";

// Forwarded actions by tag.
constexpr std::pair<std::int64_t, K> taggedKinds[] = {
    {1, K::openLinkInNewWindow},
    {2, K::downloadLinkedFile},
    {3, K::copyLink},
    {4, K::openImageInNewWindow},
    {5, K::downloadImage},
    {6, K::copyImage},
    {7, K::openFrameInNewWindow},
    {8, K::copy},
    {9, K::goBack},
    {10, K::goForward},
    {12, K::reload},
    {13, K::cut},
    {14, K::paste},
    {21, K::searchWeb},
    {22, K::lookUp},
    {33, K::openLink},
    {36, K::showSpellingPanel},
    {37, K::checkSpelling},
    {38, K::checkSpellingWhileTyping},
    {39, K::checkGrammarWithSpelling},
    {41, K::showFonts},
    {42, K::bold},
    {43, K::italic},
    {44, K::underline},
    {45, K::outline},
    {46, K::styles},
    {47, K::showColors},
    {49, K::startSpeaking},
    {50, K::stopSpeaking},
    {52, K::paragraphDefault},
    {53, K::paragraphLeftToRight},
    {54, K::paragraphRightToLeft},
    {59, K::selectionDefault},
    {60, K::selectionLeftToRight},
    {61, K::selectionRightToLeft},
    {62, K::correctSpellingAutomatically},
    {64, K::showSubstitutions},
    {65, K::smartCopyPaste},
    {66, K::smartQuotes},
    {67, K::smartDashes},
    {68, K::smartLinks},
    {69, K::textReplacement},
    {71, K::makeUpperCase},
    {72, K::makeLowerCase},
    {73, K::capitalize},
    {94, K::revealImage},
    {95, K::translate},
    {96, K::writingTools},
    {97, K::copySubject},
    {102, K::copyLinkWithHighlight},
    {103, K::proofread},
    {104, K::rewrite},
    {105, K::summarize},
};

// The kinds an identifier names: the prefix, then the case name with its first letter upper-cased.
constexpr K identifiedKinds[] = {
    K::openLink,
    K::openLinkInNewWindow,
    K::downloadLinkedFile,
    K::copyLink,
    K::openImageInNewWindow,
    K::downloadImage,
    K::copyImage,
    K::copySubject,
    K::revealImage,
    K::openMediaInNewWindow,
    K::downloadMedia,
    K::copyMediaLink,
    K::showHideMediaControls,
    K::toggleFullScreen,
    K::toggleEnhancedFullScreen,
    K::showHideMediaStats,
    K::openFrameInNewWindow,
    K::lookUp,
    K::translate,
    K::searchWeb,
    K::copy,
    K::copyLinkWithHighlight,
    K::paste,
    K::writingTools,
    K::proofread,
    K::rewrite,
    K::summarize,
    K::goBack,
    K::goForward,
    K::reload,
    K::inspectElement,
    K::playAllAnimations,
    K::pauseAllAnimations,
    K::playAnimation,
    K::pauseAnimation,
    K::shareMenu,
    K::speechMenu,
    K::spellingMenu,
    K::showSpellingPanel,
    K::checkSpelling,
    K::checkSpellingWhileTyping,
    K::checkGrammarWithSpelling,
    K::substitutionsMenu,
    K::showSubstitutions,
    K::smartCopyPaste,
    K::smartQuotes,
    K::smartDashes,
    K::smartLinks,
    K::textReplacement,
};

// Tests whether rest is the kind's case name with a capital first letter: "CopyLink" names
// copyLink. The cases table is indexed by the enumerator's value, so the two must stay in the same
// order.
bool namesKind(std::string_view rest, K kind) {
  const std::string_view name = vi::Describe<K>::cases[static_cast<std::size_t>(kind)];
  // Equal lengths and a name that isn't empty make the access to rest[0] below valid.
  if (rest.size() != name.size() || name.empty()) return false;
  const char first = name[0] >= 'a' && name[0] <= 'z' ? static_cast<char>(name[0] - 'a' + 'A') : name[0];
  return rest[0] == first && rest.substr(1) == name.substr(1);
}

// A later word keeps its case when it has two or more letters, all upper-case (PDF, URL).
bool isAbbreviation(std::string_view word) {
  std::size_t letters = 0;
  for (char32_t c : text::scalars(word)) {
    if (!text::isAlphabetic(c)) continue;
    if (!text::isUppercase(c)) return false;
    ++letters;
  }
  return letters >= 2;
}

// Goes by the title because the media kinds don't tell sound from pictures; a title without
// "audio" in it counts as video.
std::string_view mediaWord(std::string_view title) {
  return text::toLower(title).find("audio") != std::string::npos ? "audio" : "video";
}

std::string engineName(vi::SearchEngine engine) {
  for (const auto& info : command_bar::search_engines()) {
    if (info.engine == engine) return info.name;
  }
  return {};
}

// Builds an entry for one of the browser's own commands. forward holds the index of the engine
// item that the command works through, and is empty for commands that need none, such as back or
// print.
Entry command(vi::PageMenuCommand command, std::optional<std::uint32_t> forward, std::string title, bool enabled,
              std::string key = {}) {
  return Entry{Entry::Velmora{command, forward, std::move(title), std::move(key), enabled}};
}

// Builds an entry that leaves the action to the engine's item at index and changes at most its
// title.
Entry kept(std::uint32_t index, std::string title) { return Entry{Entry::WebKit{index, std::move(title)}}; }

const Entry separator{Entry::Separator{}};

bool isSeparator(const Entry& entry) { return std::holds_alternative<Entry::Separator>(entry.value); }

std::optional<std::uint32_t> firstOfKind(const std::vector<vi::PageMenuItem>& items, K kind) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == kind) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

// A download item goes through the open item's command when the menu has one, else stays the engine's.
Entry downloadEntry(const std::vector<vi::PageMenuItem>& items, std::uint32_t index, K openKind, std::string title) {
  // The forwarded index is that of the open item, not of the download item. With "open image" at 2
  // and "download image" at 3, the entry carries 2; without an open item, it is a kept entry for
  // 3.
  if (auto open = firstOfKind(items, openKind))
    return command(vi::PageMenuCommand::download, open, std::move(title), true);
  return kept(index, std::move(title));
}

}  // namespace

K page_menu_kind(std::string_view identifier, std::int64_t tag) {
  // For forwarded items the tag alone decides, and a tag missing from the table, such as 11, gives
  // unknown.
  if (identifier == forwardedAction) {
    for (const auto& [known, kind] : taggedKinds) {
      if (known == tag) return kind;
    }
    return K::unknown;
  }
  if (identifier.starts_with(identifierPrefix)) {
    // "WKMenuItemIdentifierCopyLink" leaves "CopyLink", which namesKind matches to copyLink. Kinds
    // found only in the tag table, such as bold, can't be reached this way.
    const std::string_view rest = identifier.substr(identifierPrefix.size());
    for (K kind : identifiedKinds) {
      if (namesKind(rest, kind)) return kind;
    }
  }
  return K::unknown;
}

K submenu_kind(std::string_view firstIdentifier, std::int64_t firstTag) {
  // A submenu is recognised by its first item alone, so each group lists every member that might
  // come first. A first item outside these groups gives unknown.
  switch (page_menu_kind(firstIdentifier, firstTag)) {
    case K::startSpeaking:
    case K::stopSpeaking:
      return K::speechMenu;
    case K::showSpellingPanel:
    case K::checkSpelling:
    case K::checkSpellingWhileTyping:
    case K::checkGrammarWithSpelling:
    case K::correctSpellingAutomatically:
      return K::spellingMenu;
    case K::showSubstitutions:
    case K::smartCopyPaste:
    case K::smartQuotes:
    case K::smartDashes:
    case K::smartLinks:
    case K::textReplacement:
      return K::substitutionsMenu;
    case K::makeUpperCase:
    case K::makeLowerCase:
    case K::capitalize:
      return K::transformationsMenu;
    case K::showFonts:
    case K::bold:
    case K::italic:
    case K::underline:
    case K::outline:
    case K::styles:
    case K::showColors:
      return K::fontMenu;
    case K::paragraphDefault:
    case K::paragraphLeftToRight:
    case K::paragraphRightToLeft:
      return K::paragraphDirectionMenu;
    case K::selectionDefault:
    case K::selectionLeftToRight:
    case K::selectionRightToLeft:
      return K::selectionDirectionMenu;
    default:
      return K::unknown;
  }
}

// Puts a title into sentence case: "Copy Link" becomes "Copy link". Nothing is returned when the
// title needs no change or the kind is a separator or unknown, and page_menu then uses the
// original title.
std::optional<std::string> page_menu_title(K kind, std::string_view title) {
  if (kind == K::separator || kind == K::unknown) return std::nullopt;
  const std::size_t quote = title.find("\u201C");
  const std::string_view head = title.substr(0, quote);
  const std::string_view tail = quote == std::string_view::npos ? std::string_view() : title.substr(quote);

  std::string result;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    // Splitting at single spaces keeps the spacing as it was: two spaces in a row give an empty
    // word, and both spaces are written back.
    const std::size_t space = head.find(' ', start);
    const std::string_view word = head.substr(start, space == std::string_view::npos ? space : space - start);
    // The first word is copied as it stands, which keeps the capital at the start of the title.
    if (first) {
      result += word;
    } else {
      result += ' ';
      result += isAbbreviation(word) ? std::string(word) : text::toLower(word);
    }
    first = false;
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  result += tail;
  if (result == title) return std::nullopt;
  return result;
}

// Works in two passes: the first turns items into entries, and the second tidies the separators,
// which can only be judged once dropped and expanded items are settled.
std::vector<Entry> page_menu(const std::vector<vi::PageMenuItem>& items, const vi::PageMenuContext& context) {
  using C = vi::PageMenuCommand;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    const auto index = static_cast<std::uint32_t>(i);
    switch (item.kind) {
      case K::openLinkInNewWindow:
        entries.push_back(command(C::openInNewTab, index, "Open link in new tab", true));
        break;
      case K::openImageInNewWindow:
        entries.push_back(command(C::openInNewTab, index, "Open image in new tab", true));
        break;
      case K::openMediaInNewWindow:
        entries.push_back(
            command(C::openInNewTab, index, fmt::format("Open {} in new tab", mediaWord(item.title)), true));
        break;
      case K::openFrameInNewWindow:
        entries.push_back(command(C::openInNewTab, index, "Open frame in new tab", true));
        break;
      case K::downloadLinkedFile:
        entries.push_back(downloadEntry(items, index, K::openLinkInNewWindow, "Download linked file"));
        break;
      case K::downloadImage:
        entries.push_back(downloadEntry(items, index, K::openImageInNewWindow, "Download image"));
        break;
      case K::downloadMedia:
        entries.push_back(
            downloadEntry(items, index, K::openMediaInNewWindow, fmt::format("Download {}", mediaWord(item.title))));
        break;
      case K::searchWeb:
        // When searching isn't possible the entry stays in the menu but is disabled; the
        // navigation, save and print entries below follow the same pattern with their own flags.
        entries.push_back(command(C::search, std::nullopt, fmt::format("Search with {}", engineName(context.engine)),
                                  context.canSearch));
        break;
      // These kinds add no entry, so they disappear from the menu. The separators on either side
      // may then meet, which the second pass puts right.
      case K::writingTools:
      case K::proofread:
      case K::rewrite:
      case K::summarize:
        break;
      case K::goBack:
        entries.push_back(command(C::back, std::nullopt, "Back", context.canGoBack));
        break;
      case K::goForward:
        entries.push_back(command(C::forward, std::nullopt, "Forward", context.canGoForward));
        break;
      case K::reload:
        // One reload item grows into a page group of reload, separator, save and print. Save and
        // print therefore appear only in menus where the engine offers reload.
        entries.push_back(command(C::reload, std::nullopt, "Reload page", context.canReload));
        entries.push_back(separator);
        entries.push_back(command(C::save, std::nullopt, "Save page as\u2026", context.canSave, "s"));
        entries.push_back(command(C::print, std::nullopt, "Print\u2026", context.canPrint, "p"));
        break;
      case K::separator:
        entries.push_back(separator);
        break;
      default:
        // Everything else stays the engine's own, including unknown kinds, whose titles aren't
        // altered.
        entries.push_back(kept(index, page_menu_title(item.kind, item.title).value_or(item.title)));
        break;
    }
  }

  std::vector<Entry> tidy;
  tidy.reserve(entries.size());
  for (auto& entry : entries) {
    // Drops a separator at the start or right after another one: separator, separator, copy,
    // separator leaves copy, separator.
    if (isSeparator(entry) && (tidy.empty() || isSeparator(tidy.back()))) continue;
    tidy.push_back(std::move(entry));
  }
  // The loop never leaves two separators in a row, so removing one is enough to clear the end.
  if (!tidy.empty() && isSeparator(tidy.back())) tidy.pop_back();
  return tidy;
}

}  // namespace velmora_core::page_view
