/*
 * Describes what surrounds a page: error pages, downloads, the quit question, the context menu and
 * zoom. For the menu, PageMenuItem pairs a kind with a title, PageMenuContext holds the search
 * engine and the flags for what is possible, and PageMenuEntry is a row that is either a WebKit
 * item, a Velmora command or a separator. SearchEngine comes from AddressRecords.hpp.
 */
#pragma once

#include "interface/types/AddressRecords.hpp"
#include "interface/wire/Describe.hpp"

namespace velmora_interface {

VELMORA_ENUM(ErrorAction, tryAgain, goBack, showDetails, reloadPage)

struct ErrorButton {
  ErrorAction action{};
  std::string label{};
  friend bool operator==(const ErrorButton&, const ErrorButton&) = default;
};
VELMORA_RECORD(ErrorButton, action, label)

VELMORA_ENUM(ErrorKind, noConnection, notFound, noResponse, notPrivate, failed, stopped)

VELMORA_ENUM(ErrorTone, warn, danger)

struct ErrorPageRecord {
  ErrorKind kind{};
  ErrorTone tone{};
  std::string status{};
  std::string heading{};
  std::string line{};
  // The list keeps its order through encoding, and equality depends on that order too.
  std::vector<ErrorButton> buttons{};
  friend bool operator==(const ErrorPageRecord&, const ErrorPageRecord&) = default;
};
VELMORA_RECORD(ErrorPageRecord, kind, tone, status, heading, line, buttons)

struct DownloadProgress {
  std::uint64_t received{};
  // Absent when there is no expected size. Code that works out a fraction must check for that, and
  // for a present 0, before dividing.
  std::optional<std::uint64_t> expected{};
  friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};
VELMORA_RECORD(DownloadProgress, received, expected)

struct DownloadsSummary {
  std::optional<std::string> figure{};
  std::string label{};
  friend bool operator==(const DownloadsSummary&, const DownloadsSummary&) = default;
};
VELMORA_RECORD(DownloadsSummary, figure, label)

VELMORA_ENUM(DownloadState, running, finished, stopped, failed, missing)

struct QuitQuestion {
  std::string title{};
  std::string detail{};
  friend bool operator==(const QuitQuestion&, const QuitQuestion&) = default;
};
VELMORA_RECORD(QuitQuestion, title, detail)

VELMORA_ENUM(PageMenuKind, openLink, openLinkInNewWindow, downloadLinkedFile, copyLink, openImageInNewWindow,
             downloadImage, copyImage, copySubject, revealImage, openMediaInNewWindow, downloadMedia, copyMediaLink,
             showHideMediaControls, toggleFullScreen, toggleEnhancedFullScreen, showHideMediaStats,
             openFrameInNewWindow, lookUp, translate, searchWeb, copy, copyLinkWithHighlight, cut, paste, writingTools,
             proofread, rewrite, summarize, goBack, goForward, reload, inspectElement, playAllAnimations,
             pauseAllAnimations, playAnimation, pauseAnimation, shareMenu, speechMenu, startSpeaking, stopSpeaking,
             spellingMenu, showSpellingPanel, checkSpelling, checkSpellingWhileTyping, checkGrammarWithSpelling,
             correctSpellingAutomatically, substitutionsMenu, showSubstitutions, smartCopyPaste, smartQuotes,
             smartDashes, smartLinks, textReplacement, transformationsMenu, makeUpperCase, makeLowerCase, capitalize,
             fontMenu, showFonts, bold, italic, underline, outline, styles, showColors, paragraphDirectionMenu,
             paragraphDefault, paragraphLeftToRight, paragraphRightToLeft, selectionDirectionMenu, selectionDefault,
             selectionLeftToRight, selectionRightToLeft, separator, unknown)

struct PageMenuItem {
  PageMenuKind kind{};
  std::string title{};
  friend bool operator==(const PageMenuItem&, const PageMenuItem&) = default;
};
VELMORA_RECORD(PageMenuItem, kind, title)

struct PageMenuContext {
  SearchEngine engine{};
  // These six flags are neighbours of one type, one byte each on the wire, so a swapped pair would
  // decode without an error.
  bool canGoBack{};
  bool canGoForward{};
  bool canSave{};
  bool canPrint{};
  bool canReload{};
  bool canSearch{};
  friend bool operator==(const PageMenuContext&, const PageMenuContext&) = default;
};
VELMORA_RECORD(PageMenuContext, engine, canGoBack, canGoForward, canSave, canPrint, canReload, canSearch)

VELMORA_ENUM(PageMenuCommand, openInNewTab, download, search, back, forward, reload, save, print)

struct PageMenuEntry {
  struct WebKit {
    std::uint32_t index;
    std::string title;
    friend bool operator==(const WebKit&, const WebKit&) = default;
  };
  struct Velmora {
    PageMenuCommand command;
    // One byte when absent and five when present, so a present index of 0 stays distinct from
    // none.
    std::optional<std::uint32_t> forward;
    std::string title;
    std::string key;
    bool enabled;
    friend bool operator==(const Velmora&, const Velmora&) = default;
  };
  struct Separator {
    friend bool operator==(const Separator&, const Separator&) = default;
  };
  // The Separator case is index 3 of this choice and is unrelated to PageMenuKind::separator,
  // which is a name in an enum with index 74.
  std::variant<WebKit, Velmora, Separator> value;
  friend bool operator==(const PageMenuEntry&, const PageMenuEntry&) = default;
};
VELMORA_RECORD(PageMenuEntry::WebKit, index, title)
VELMORA_RECORD(PageMenuEntry::Velmora, command, forward, title, key, enabled)
VELMORA_EMPTY_RECORD(PageMenuEntry::Separator)
VELMORA_CHOICE(PageMenuEntry)

VELMORA_ENUM(ZoomDirection, in, out, actual)

}  // namespace velmora_interface
