/*
 * Describes the engine's menu items in the terms the core works with and asks the core for the
 * reworked menu. kStockActions ties an action number to an identifier, a tag and an English title,
 * and the lookups here read from it. planPageMenu() describes the items one by one through
 * describeMenuItem(), which asks the core for the kind by identifier and tag.
 * withSelectionSearch() belongs before that step, so that the added search item is planned like
 * the others. Nothing is kept between calls but the constant table.
 */
#include "shell/pages/PageMenuPlan.hpp"

#include <webkit/webkit.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::pages {
namespace {

namespace vi = velmora_interface;

// How the core knows a stock action: by an item identifier, or by the forwarded action's tag, and
// the title the engine shows for it. An empty title: the engine's title varies.
struct StockAction {
  // The lookup key. No number stands in two rows, so the first match is the only one.
  int action;
  std::string_view identifier;
  // Tells apart the rows that share the kForwarded identifier; it is 0 in the other rows.
  std::int64_t tag;
  std::string_view title;
};

constexpr std::string_view kForwarded = "forwardContextMenuAction:";

// The video and audio rows of one command share an identifier, so the core gives both the same
// kind while their titles differ. The last row is no engine action: through it the added search
// item gets its kind and title by the same lookup as the rest.
constexpr auto kStockActions = std::to_array<StockAction>({
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "WKMenuItemIdentifierOpenLink", 0, "Open Link"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, "WKMenuItemIdentifierOpenLinkInNewWindow", 0,
     "Open Link in New Window"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "WKMenuItemIdentifierDownloadLinkedFile", 0,
     "Download Linked File"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "WKMenuItemIdentifierCopyLink", 0, "Copy Link Location"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, "WKMenuItemIdentifierOpenImageInNewWindow", 0,
     "Open Image in New Window"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "WKMenuItemIdentifierDownloadImage", 0, "Save Image As"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "WKMenuItemIdentifierCopyImage", 0, "Copy Image"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, "WKMenuItemIdentifierOpenFrameInNewWindow", 0,
     "Open Frame in New Window"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "WKMenuItemIdentifierGoBack", 0, "Back"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "WKMenuItemIdentifierGoForward", 0, "Forward"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "WKMenuItemIdentifierReload", 0, "Reload"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "WKMenuItemIdentifierCopy", 0, "Copy"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, kForwarded, 13, "Cut"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "WKMenuItemIdentifierPaste", 0, "Paste"},
    {WEBKIT_CONTEXT_MENU_ACTION_BOLD, kForwarded, 42, "Bold"},
    {WEBKIT_CONTEXT_MENU_ACTION_ITALIC, kForwarded, 43, "Italic"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE, kForwarded, 44, "Underline"},
    {WEBKIT_CONTEXT_MENU_ACTION_OUTLINE, kForwarded, 45, "Outline"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, "WKMenuItemIdentifierInspectElement", 0, "Inspect Element"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, "WKMenuItemIdentifierOpenMediaInNewWindow", 0,
     "Open Video in New Window"},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, "WKMenuItemIdentifierOpenMediaInNewWindow", 0,
     "Open Audio in New Window"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "WKMenuItemIdentifierCopyMediaLink", 0,
     "Copy Video Link Location"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "WKMenuItemIdentifierCopyMediaLink", 0,
     "Copy Audio Link Location"},
    // Shown as "Show Controls" or "Hide Controls", and as "Switch Video to Full Screen" or back.
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, "WKMenuItemIdentifierShowHideMediaControls", 0, ""},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, "WKMenuItemIdentifierToggleFullScreen", 0, ""},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "WKMenuItemIdentifierDownloadMedia", 0, "Download Video"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "WKMenuItemIdentifierDownloadMedia", 0, "Download Audio"},
    {EngineMenuItem::kSearchSelection, "WKMenuItemIdentifierSearchWeb", 0, "Search the Web"},
});

// Null for an action without a row. The result points into the constant table, so it stays valid
// and nobody frees it.
const StockAction* stockAction(int action) {
  const auto found =
      std::ranges::find_if(kStockActions, [action](const StockAction& known) { return known.action == action; });
  return found == kStockActions.end() ? nullptr : &*found;
}

vi::PageMenuKind kindOf(int action) {
  const StockAction* known = stockAction(action);
  // Any other action gives the core an identifier it knows nothing of.
  return known ? core::pageMenuKind(known->identifier, known->tag) : core::pageMenuKind("", 0);
}

}  // namespace

std::optional<std::string> stockActionTitle(int action) {
  const StockAction* known = stockAction(action);
  // A row with an empty title counts as having none: the media controls action has a row, and so
  // an identifier for its kind, but gives no title here, while the copy action gives "Copy".
  if (known == nullptr || known->title.empty()) return std::nullopt;
  return std::string(known->title);
}

vi::PageMenuItem describeMenuItem(const EngineMenuItem& item) {
  // A separator carries action 0, which says nothing of it, so it is settled by its shape before
  // any lookup.
  if (item.shape == EngineMenuItem::Shape::separator) return {vi::PageMenuKind::separator, ""};
  vi::PageMenuItem described{kindOf(item.action), stockActionTitle(item.action).value_or("")};
  // A submenu whose own action tells the core nothing is judged by its first child. If that child
  // is Bold, the core is asked with kForwarded and 42. A submenu that is empty or holds only
  // separators has no firstSubmenuAction and stays unknown.
  if (described.kind == vi::PageMenuKind::unknown && item.shape == EngineMenuItem::Shape::submenu &&
      item.firstSubmenuAction) {
    const StockAction* first = stockAction(*item.firstSubmenuAction);
    described.kind = first ? core::submenuKind(first->identifier, first->tag) : core::submenuKind("", 0);
  }
  return described;
}

std::vector<EngineMenuItem> withSelectionSearch(std::vector<EngineMenuItem> items, HasSelection selection) {
  if (selection == HasSelection::no) return items;
  const auto copy = std::ranges::find_if(items, [](const EngineMenuItem& item) {
    return item.shape == EngineMenuItem::Shape::item && item.action == WEBKIT_CONTEXT_MENU_ACTION_COPY;
  });
  // For Back, Copy and Inspect Element the search goes to index 2; without a copy item it goes to
  // index 0. The end is tested first because std::next must not step past it. When Copy is last,
  // the result is the end, where an insert is still valid.
  const auto at = copy == items.end() ? items.begin() : std::next(copy);
  items.insert(at, EngineMenuItem{EngineMenuItem::kSearchSelection});
  return items;
}

std::vector<vi::PageMenuEntry> planPageMenu(const std::vector<EngineMenuItem>& items,
                                            const vi::PageMenuContext& context) {
  std::vector<vi::PageMenuItem> described;
  described.reserve(items.size());
  // Descriptions keep the order and number of the items: an entry that keeps an engine's item
  // names it by index, and PageMenu::rework() uses that index on its own list of the same items.
  for (const auto& item : items) described.push_back(describeMenuItem(item));
  return core::pageMenu(described, context);
}

}  // namespace velmora::pages
