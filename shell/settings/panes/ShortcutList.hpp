#pragma once

#include <gdk/gdk.h>
#include <giomm/menumodel.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::settings {

// The keyboard shortcuts of the browser's main commands as the Shortcuts pane lists them. The list
// holds only the commands (a name and the action of the menu item that runs it); each command's
// keys are read from the main menu and the application's own key table when the pane is built, so
// the pane always shows what the menus really do. Not made: a holder of the lookups.
class ShortcutList {
 public:
  ShortcutList() = delete;

  // One command: the name shown, the action of its menu item ("win.new-tab"), whether it stands
  // for the numbered run of items reached with the digits 1 to 9, and which of the command's keys it
  // shows: 0 for the one its menu item shows, 1 for the next one the key table gives it (a second
  // way to the same command, listed on a row of its own).
  struct Row {
    std::string_view name;
    std::string_view action;
    bool isRange = false;
    std::size_t key = 0;
  };
  struct Section {
    std::string_view title;
    std::span<const Row> rows;
  };
  // A command ready to show: its name, the keys as GTK labels them, the sentence read to assistive
  // technologies.
  struct Shown {
    std::string name;
    std::string keys;
    std::string spoken;
    bool operator==(const Shown&) const = default;
  };
  struct ShownSection {
    std::string title;
    std::vector<Shown> rows;
    bool operator==(const ShownSection&) const = default;
  };
  // The keys of a shortcut as shown ("Shift+Ctrl+T") and as spoken ("Shift Control T").
  struct KeyText {
    std::string shown;
    std::string spoken;
    bool operator==(const KeyText&) const = default;
  };
  // An item of a menu as the lookups see it: its action and its detailed action, the action with
  // its target ("win.show-nest(1)").
  struct MenuItem {
    std::string action;
    std::string detailedAction;
  };
  // The accelerators of a detailed action, first one first, in GTK's notation ("<Control>t"): what
  // the application's key table gives it.
  using Accelerators = std::function<std::vector<std::string>(const std::string& detailedAction)>;

  // The left and the right column: three sections of fourteen rows and two of twelve.
  static std::span<const Section> leftSections();
  static std::span<const Section> rightSections();

  // Every item of the menu followed by the items of its sections and submenus, depth first, in menu
  // order. No menu gives no items.
  static std::vector<MenuItem> menuItems(const Glib::RefPtr<Gio::MenuModel>& menu);
  // The keys of the first item with the action; none when no item has it or that first item has no
  // key (later items with the same action are not tried).
  static std::optional<KeyText> keys(std::string_view action, const std::vector<MenuItem>& items,
                                     const Accelerators& accelerators);
  // A key with modifiers as GTK's menus label it, and as it is spoken; none for no key.
  static std::optional<KeyText> keyText(guint keyval, GdkModifierType modifiers);
  // The same for an accelerator in GTK's notation; none when it does not parse.
  static std::optional<KeyText> keyText(std::string_view accelerator);
  // A key alone, without modifiers: as shown and as spoken ("Left Bracket", "Page Down").
  static KeyText keyName(guint keyval);
  // A command with its keys; none when the menu gives it no keys (or not as many as the row's key
  // asks for). A range is shown from its item for the digit 1, with the same modifiers for 9:
  // "Alt+1 – Alt+9".
  static std::optional<Shown> shown(const Row& row, const std::vector<MenuItem>& items,
                                    const Accelerators& accelerators);
  // The sections with every command that has keys, in order; a section left without commands is
  // left out.
  static std::vector<ShownSection> shownSections(std::span<const Section> sections, const std::vector<MenuItem>& items,
                                                 const Accelerators& accelerators);
};

}  // namespace velmora::settings
