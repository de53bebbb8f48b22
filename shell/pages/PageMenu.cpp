/*
 * Rebuilds a WebKitGTK context menu in place from the core's plan and carries out the choices made
 * in it. make() runs rework(), which keeps references to the engine's items, gets the new order
 * from planPageMenu() and fills the emptied menu with kept items, own items and separators. If
 * that produced a search item, an asynchronous script then reads the selected words into words_.
 * Choosing an own item fires its GAction, which leads through Signals::activated to chose(). The
 * search can be chosen before the words arrive, so chose() and wordsRead() share words_ and
 * searchesWhenRead_ to cover both orders.
 */
#include "shell/pages/PageMenu.hpp"

#include <webkit/webkit.h>

#include <atomic>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/PageMenuPlan.hpp"

namespace velmora::pages {

namespace vi = velmora_interface;

namespace {

// The words a search item searches: the selected part of a focused text field, else the page's
// selection. A focused password field gives none: the engine's page selection would be its
// masked characters. Runs in the page's own script world.
constexpr const char* kSelectedWords = R"JS(
const field = document.activeElement;
if (field && (field.tagName === "TEXTAREA" || field.tagName === "INPUT")) {
  if (field.type === "password") return "";
  try {
    const text = field.value.substring(field.selectionStart, field.selectionEnd);
    if (text) return text;
  } catch (e) {}
}
const selection = document.getSelection();
return selection ? selection.toString() : "";
)JS";

// True for an empty text too. It steps by whole UTF-8 characters, so Unicode spaces count as
// blank: two spaces give true, while a space followed by a letter gives false at the second
// character.
bool isBlank(const std::string& text) {
  for (const char* at = text.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
    if (!g_unichar_isspace(g_utf8_get_char(at))) return false;
  }
  return true;
}

// A stock action the engine can carry out again from a new item of ours.
bool isStock(int action) {
  // Both ends are left out, so the added search item, whose action is -1, does not pass as one of
  // the engine's.
  return action > WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION && action < WEBKIT_CONTEXT_MENU_ACTION_CUSTOM;
}

// Reduces an engine item to what the plan needs. A separator returns early with action 0; a
// submenu also carries the action of its first child that is no separator, since its kind may have
// to be told from that child.
EngineMenuItem engineItem(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return EngineMenuItem{0, EngineMenuItem::Shape::separator};
  EngineMenuItem engine{static_cast<int>(webkit_context_menu_item_get_stock_action(item))};
  if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) {
    engine.shape = EngineMenuItem::Shape::submenu;
    for (GList* at = webkit_context_menu_get_items(submenu); at != nullptr; at = at->next) {
      auto* child = static_cast<WebKitContextMenuItem*>(at->data);
      if (webkit_context_menu_item_is_separator(child)) continue;
      engine.firstSubmenuAction = static_cast<int>(webkit_context_menu_item_get_stock_action(child));
      break;
    }
  }
  return engine;
}

}  // namespace

// Entries stand in the order in which the items are described to the core, so an index in the
// core's plan is an index into original_. The reference keeps the engine's item alive once the
// menu has been emptied.
struct PageMenu::Original {
  // None for the search item the menu adds itself.
  base::GObjectPtr<WebKitContextMenuItem> item;
  EngineMenuItem engine;
};

// The data behind an own item's activate signal. It lives on the heap because the signal handler,
// positions_ and searchItem_ keep its plain address, which must not move when own_ grows.
struct PageMenu::OwnItem {
  PageMenu* owner;
  Role role;
  base::GObjectPtr<GAction> action;
  // Zero until the signal is connected; the destructor disconnects only a handler that is there.
  unsigned long handler = 0;
};

struct PageMenu::Signals {
  static void activated(GSimpleAction*, GVariant*, OwnItem* item) { item->owner->chose(item->role); }

  // Runs for a cancelled read too, so the boxed weak pointer is taken back first and freed on
  // every path. Once the menu is gone it can no longer be locked, and the result is dropped.
  static void wordsDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::weak_ptr<PageMenu>> weak(static_cast<std::weak_ptr<PageMenu>*>(data));
    GError* failure = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &failure);
    base::GErrorPtr error(failure);
    base::GObjectPtr<JSCValue> held(value);
    // Anything but a text, and a script that failed, count as no selection.
    std::string words;
    if (value != nullptr && jsc_value_is_string(value)) {
      base::GCharPtr text(jsc_value_to_string(value));
      if (text) words = text.get();
    }
    if (auto self = weak->lock()) self->wordsRead(std::move(words));
  }
};

std::shared_ptr<PageMenu> PageMenu::make(const PageMenuOpening& opening, const vi::PageMenuContext& context,
                                         PageMenuActions actions) {
  // The constructor is private, which rules out make_shared. The shared_ptr must exist before
  // readWords(), because weak_from_this() gives an empty pointer until one owns the object.
  std::shared_ptr<PageMenu> menu(new PageMenu(opening, std::move(actions)));
  menu->rework(context);
  // rework() sets searchItem_, so this test has to follow it; a menu without a search item runs no
  // script in the page.
  if (menu->searchItem_ != nullptr) menu->readWords();
  return menu;
}

PageMenu::PageMenu(PageMenuOpening opening, PageMenuActions actions)
    : opening_(std::move(opening)), actions_(std::move(actions)) {}

// The actions can outlive this object, as the engine's menu items hold them too, and their
// handlers carry plain OwnItem pointers. Disconnecting keeps a late activation from reaching freed
// memory. Cancelling ends a read of the words that is still under way.
PageMenu::~PageMenu() {
  if (reading_ != nullptr) {
    g_cancellable_cancel(reading_);
    g_object_unref(reading_);
  }
  for (const auto& item : own_) {
    if (item->handler != 0) g_signal_handler_disconnect(item->action.get(), item->handler);
  }
}

void PageMenu::rework(const vi::PageMenuContext& context) {
  WebKitContextMenu* menu = opening_.menu;
  std::vector<EngineMenuItem> engine;
  for (GList* at = webkit_context_menu_get_items(menu); at != nullptr; at = at->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(at->data);
    // The extra reference is taken here because webkit_context_menu_remove_all() below drops the
    // menu's own.
    original_.push_back(
        Original{base::GObjectPtr<WebKitContextMenuItem>(static_cast<WebKitContextMenuItem*>(g_object_ref(item))),
                 engineItem(item)});
    engine.push_back(original_.back().engine);
  }
  const auto selection = opening_.hit != nullptr && webkit_hit_test_result_context_is_selection(opening_.hit)
                             ? HasSelection::yes
                             : HasSelection::no;
  const auto described = withSelectionSearch(engine, selection);
  // A difference in size means the search item was added. With Back, Copy and Inspect Element over
  // a selection, it stands at index 2 of described, where the comparison stops, and original_ gets
  // its entry there too. When Copy is last, the loop ends at engine.size() and the entry goes to
  // the end.
  if (described.size() != engine.size()) {
    // The added search item takes its place among the originals, so the core's indices hold.
    std::size_t at = 0;
    while (at < engine.size() && described[at] == engine[at]) ++at;
    original_.insert(original_.begin() + static_cast<std::ptrdiff_t>(at), Original{nullptr, described[at]});
  }
  const auto entries = planPageMenu(described, context);

  webkit_context_menu_remove_all(menu);
  for (const auto& entry : entries) {
    WebKitContextMenuItem* made = nullptr;
    OwnItem* own = nullptr;
    if (const auto* kept = std::get_if<vi::PageMenuEntry::WebKit>(&entry.value)) {
      // The added search item has no engine item to keep. An entry skipped here gets no place in
      // positions_ either, so that list stays in step with the menu.
      if (kept->index >= original_.size() || !original_[kept->index].item) continue;
      const Original& from = original_[kept->index];
      WebKitContextMenuItem* item = from.item.get();
      if (from.engine.shape == EngineMenuItem::Shape::submenu) retitleSubmenu(item);
      // If the plan turns "Copy Link Location" into "Copy link location", the titles differ and a
      // new stock item is made. An empty or equal title, an action without a known title, or a
      // submenu leaves the engine's item in use.
      const auto known = stockActionTitle(from.engine.action);
      // The engine's own item stays unless the title we know for it changes.
      made = known && !kept->title.empty() && kept->title != *known && isStock(from.engine.action) &&
                     from.engine.shape == EngineMenuItem::Shape::item
                 ? webkit_context_menu_item_new_from_stock_action_with_label(
                       static_cast<WebKitContextMenuAction>(from.engine.action), kept->title.c_str())
                 : item;
    } else if (const auto* velmora = std::get_if<vi::PageMenuEntry::Velmora>(&entry.value)) {
      made = makeOwnItem(*velmora);
      // makeOwnItem() has just put the new item at the end of own_.
      own = own_.back().get();
    } else {
      made = webkit_context_menu_item_new_separator();
    }
    webkit_context_menu_append(menu, made);
    // Null for a separator or an engine's item, which choose() then refuses.
    positions_.push_back(own);
  }
}

// original_ does not change once rework() has filled it, so makeOwnItem() and chose() get the same
// answer for the same entry. The added search item fails by its null item.
bool PageMenu::forwardable(std::optional<std::uint32_t> forward) const {
  return forward && *forward < original_.size() && original_[*forward].item &&
         isStock(original_[*forward].engine.action);
}

WebKitContextMenuItem* PageMenu::makeOwnItem(const vi::PageMenuEntry::Velmora& entry) {
  auto own = std::make_unique<OwnItem>(OwnItem{this, Role{entry.command, entry.forward, entry.enabled}, nullptr});
  WebKitContextMenuItem* item = nullptr;
  const bool forwards =
      entry.command == vi::PageMenuCommand::openInNewTab || entry.command == vi::PageMenuCommand::download;
  if (forwards && forwardable(entry.forward)) {
    // The engine's own new-window item under our title: the engine opens its new window, which
    // the page's requests turn into a tab or a download by the mark this item leaves first.
    item = webkit_context_menu_item_new_from_stock_action_with_label(
        static_cast<WebKitContextMenuAction>(original_[*entry.forward].engine.action), entry.title.c_str());
    // This is the stock item's own action, so activating it reaches the engine's handling as well
    // as our handler. The getter only lends the action, hence the added reference.
    own->action.reset(G_ACTION(g_object_ref(webkit_context_menu_item_get_gaction(item))));
  } else {
    static std::atomic<unsigned> made{0};
    // The counter is shared by all menus of the process, so names do not repeat from one menu to
    // the next: velmora-page-menu-1, then velmora-page-menu-2.
    const std::string name = "velmora-page-menu-" + std::to_string(++made);
    own->action.reset(G_ACTION(g_simple_action_new(name.c_str(), nullptr)));
    item = webkit_context_menu_item_new_from_gaction(own->action.get(), entry.title.c_str(), nullptr);
  }
  // The call below works only on a GSimpleAction; an action of another kind keeps the enabled
  // state it has.
  if (G_IS_SIMPLE_ACTION(own->action.get())) {
    g_simple_action_set_enabled(G_SIMPLE_ACTION(own->action.get()), entry.enabled);
  }
  own->handler = g_signal_connect(own->action.get(), "activate", G_CALLBACK(&Signals::activated), own.get());
  if (entry.command == vi::PageMenuCommand::search) searchItem_ = own.get();
  own_.push_back(std::move(own));
  return item;
}

void PageMenu::retitleSubmenu(WebKitContextMenuItem* item) {
  WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item);
  if (submenu == nullptr) return;
  // The children are collected first, because the loop below removes and inserts items in the very
  // list walked here.
  std::vector<WebKitContextMenuItem*> children;
  for (GList* at = webkit_context_menu_get_items(submenu); at != nullptr; at = at->next) {
    children.push_back(static_cast<WebKitContextMenuItem*>(at->data));
  }
  for (std::size_t position = 0; position < children.size(); ++position) {
    WebKitContextMenuItem* child = children[position];
    if (webkit_context_menu_item_is_separator(child) || webkit_context_menu_item_get_submenu(child)) continue;
    const int action = static_cast<int>(webkit_context_menu_item_get_stock_action(child));
    const auto known = stockActionTitle(action);
    if (!known || !isStock(action)) continue;
    const auto title = core::pageMenuTitle(describeMenuItem(EngineMenuItem{action}).kind, *known);
    if (!title || *title == *known) continue;
    // One item goes and one comes at the same position, so the positions of the children after it
    // still hold. The old child is not used after its removal, which may free it.
    webkit_context_menu_remove(submenu, child);
    webkit_context_menu_insert(submenu,
                               webkit_context_menu_item_new_from_stock_action_with_label(
                                   static_cast<WebKitContextMenuAction>(action), title->c_str()),
                               static_cast<int>(position));
  }
}

void PageMenu::readWords() {
  if (!opening_.view) return;
  reading_ = g_cancellable_new();
  // The length -1 says that the script ends at its null character. The callback gets a boxed weak
  // pointer, so a pending read does not keep the menu alive.
  webkit_web_view_call_async_javascript_function(opening_.view.get(), kSelectedWords, -1, nullptr, nullptr, nullptr,
                                                 reading_, &Signals::wordsDone,
                                                 new std::weak_ptr<PageMenu>(weak_from_this()));
}

void PageMenu::wordsRead(std::string words) {
  words_ = std::move(words);
  // Over nothing but spaces the item is disabled as soon as that is known; until then it can be
  // chosen.
  if (searchItem_ != nullptr && isBlank(*words_) && G_IS_SIMPLE_ACTION(searchItem_->action.get())) {
    g_simple_action_set_enabled(G_SIMPLE_ACTION(searchItem_->action.get()), false);
  }
  // Makes up for a search chosen before the words were there. The flag is cleared before the call,
  // so that choice starts one search.
  if (searchesWhenRead_ && !words_->empty()) {
    searchesWhenRead_ = false;
    if (actions_.search) actions_.search(*words_);
  }
}

// Words not read yet do not disable the search, because chose() can wait for them; words read as
// blank do.
bool PageMenu::searchEnabled() const {
  if (searchItem_ == nullptr || !searchItem_->role.enabled) return false;
  return !(words_ && isBlank(*words_));
}

bool PageMenu::choose(std::size_t position) {
  if (position >= positions_.size() || positions_[position] == nullptr) return false;
  GAction* action = positions_[position]->action.get();
  // A GSimpleAction ignores activation while disabled, so without this test the caller would be
  // told true for a choice that did nothing.
  if (!g_action_get_enabled(action)) return false;
  g_action_activate(action, nullptr);
  return true;
}

void PageMenu::chose(const Role& role) {
  switch (role.command) {
    case vi::PageMenuCommand::search:
      log::pages.info("Page menu: search the selected words");
      // An unset words_ means that the read has not delivered yet, and wordsRead() picks the
      // search up; words read as empty start none.
      if (!words_) {
        searchesWhenRead_ = true;
      } else if (!words_->empty() && actions_.search) {
        actions_.search(*words_);
      }
      return;
    case vi::PageMenuCommand::openInNewTab:
    case vi::PageMenuCommand::download: {
      // A mark with no new window to follow would be left standing for some later window, so an
      // entry without a stock action behind it sets none.
      const bool usable = forwardable(role.forward);
      if (!usable) return;
      const bool download = role.command == vi::PageMenuCommand::download;
      log::pages.info("Page menu: {}", download ? "download" : "open in a new tab");
      // The engine's own action on the same item runs after this and asks for its new window.
      if (actions_.expect) actions_.expect(download ? MenuWindow::download : MenuWindow::newTab);
      return;
    }
    default:
      if (actions_.run) actions_.run(role.command);
      return;
  }
}

}  // namespace velmora::pages
