#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/PageRecords.hpp"
#include "shell/pages/MenuWindowMarker.hpp"
#include "shell/pages/PageMenuOpening.hpp"

typedef struct _WebKitContextMenuItem WebKitContextMenuItem;
typedef struct _GSimpleAction GSimpleAction;
typedef struct _GAction GAction;
typedef struct _GCancellable GCancellable;

namespace velmora::pages {

// What the window does for the page menu's own items.
struct PageMenuActions {
  // Tells the page's requests what its next new window is for.
  std::function<void(MenuWindow)> expect;
  // Searches the given words (the window opens the search in a new tab).
  std::function<void(const std::string&)> search;
  // Back, forward, reload, save and print: the window's own commands.
  std::function<void(velmora_interface::PageMenuCommand)> run;
};

// The page's context menu, reworked through the core just before it shows: the engine's items that
// open something in a new window open it in a new tab (or download it) instead, the selected words
// are searched with the user's search engine, back, forward, reload, save and print are the
// window's own commands, titles are in sentence case and the separators tidy. Made each time a
// menu opens; the window keeps it until just after the menu closed, so a chosen item still finds it.
//
// WebKitGTK gives no titles of its items and no web search: titles come from our own table of
// stock actions, and the search item is added over a selection. Items keep the engine's look: a
// key shown beside an item (Ctrl+S, Ctrl+P) cannot be set on the engine's menu. Main thread only.
class PageMenu : public std::enable_shared_from_this<PageMenu> {
 public:
  struct Role {
    velmora_interface::PageMenuCommand command;
    std::optional<std::uint32_t> forward;
    bool enabled;
  };

  // Reworks the opening menu in place and, when it has a search item, starts reading the words.
  static std::shared_ptr<PageMenu> make(const PageMenuOpening& opening,
                                        const velmora_interface::PageMenuContext& context, PageMenuActions actions);
  ~PageMenu();
  PageMenu(const PageMenu&) = delete;
  PageMenu& operator=(const PageMenu&) = delete;

  // The selected words once read.
  const std::optional<std::string>& words() const { return words_; }
  // Whether the menu's search item may be chosen now; false when the menu has none.
  bool searchEnabled() const;
  // The browser's own item at this position of the reworked menu, chosen as a person would (tests
  // and keyboard-free callers); false when the position holds no such item.
  bool choose(std::size_t position);

 private:
  struct Original;
  struct OwnItem;
  struct Signals;

  PageMenu(PageMenuOpening opening, PageMenuActions actions);
  void rework(const velmora_interface::PageMenuContext& context);
  // The original item an own item stands for is there and is one of the engine's stock actions.
  bool forwardable(std::optional<std::uint32_t> forward) const;
  WebKitContextMenuItem* makeOwnItem(const velmora_interface::PageMenuEntry::Velmora& entry);
  void retitleSubmenu(WebKitContextMenuItem* item);
  void readWords();
  void wordsRead(std::string words);
  void chose(const Role& role);

  PageMenuOpening opening_;
  PageMenuActions actions_;
  std::vector<Original> original_;
  std::vector<std::unique_ptr<OwnItem>> own_;
  // The reworked menu's items in order, with the own item behind each when it is one.
  std::vector<OwnItem*> positions_;
  std::optional<std::string> words_;
  bool searchesWhenRead_ = false;
  OwnItem* searchItem_ = nullptr;
  GCancellable* reading_ = nullptr;
};

}  // namespace velmora::pages
