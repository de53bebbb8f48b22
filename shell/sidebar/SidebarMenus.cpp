/*
 * Builds the sidebar's context menus and the action group that answers them. An item that can act
 * names an action under the group's prefix and carries its ids as a typed variant; when it is
 * chosen, GTK passes that variant to the action, which unpacks it and calls the matching handler.
 * Action names and variant types therefore appear both in the menu builders and in sidebarActions,
 * and the two sides must agree for an item to work.
 */
#include "shell/sidebar/SidebarMenus.hpp"

#include <glibmm/variant.h>

namespace velmora::sidebar {
namespace {

// Titles are escaped here, so callers pass plain text; this matters for Nest names, which may
// contain underscores.
Glib::RefPtr<Gio::MenuItem> item(std::string_view title, const char* action, const Glib::VariantBase& target) {
  auto entry = Gio::MenuItem::create(menuLabel(title), "");
  entry->set_action_and_target(std::string(kSidebarActions) + "." + action, target);
  return entry;
}

// This variant has the type "t", the parameter type of the actions that take a single id.
Glib::VariantBase idTarget(std::uint64_t id) { return Glib::Variant<guint64>::create(id); }

// An item whose action no one offers: GTK shows it disabled.
Glib::RefPtr<Gio::MenuItem> unavailable(std::string_view title) {
  return Gio::MenuItem::create(menuLabel(title), std::string(kSidebarActions) + ".unavailable");
}

}  // namespace

std::string menuLabel(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    // "my_nest" becomes "my__nest", which GTK shows with one underscore.
    if (c == '_') out += '_';
  }
  return out;
}

std::string restTabTitle(const std::optional<std::string>& memoryFigure) {
  if (!memoryFigure) return "Rest tab";
  const std::string_view approx = "\u2248";
  std::string figure = *memoryFigure;
  // "120 MB" becomes "≈ 120 MB", while a figure that already begins with the sign is left as it
  // is.
  if (!figure.starts_with(approx)) figure = std::string(approx) + " " + figure;
  return "Rest tab\tfrees " + figure;
}

Glib::RefPtr<Gio::Menu> tabMenu(std::uint64_t tab, const std::optional<std::string>& memoryFigure,
                                const Glib::RefPtr<Gio::MenuModel>& folderSubmenu,
                                const Glib::RefPtr<Gio::MenuModel>& nestSubmenu,
                                const std::function<bool(TabMenuItem)>& offered,
                                const std::function<TabItemState(TabMenuItem)>& state) {
  // Both functions may be empty, and calling an empty std::function throws, so each is tested
  // before use.
  const auto offers = [&](TabMenuItem which) { return !offered || offered(which); };
  const auto stateOf = [&](TabMenuItem which) { return state ? state(which) : TabItemState{}; };
  const auto allows = [&](TabMenuItem which) { return stateOf(which).enabled; };
  // An item the tab does not allow now shows disabled; one whose title follows the tab reads it.
  const auto item = [&](TabMenuItem which, std::string_view title, const char* action,
                        const Glib::VariantBase& target) {
    // The state is kept in a local because `shown` may be a view of the title inside it.
    const TabItemState now = stateOf(which);
    const std::string_view shown = now.title ? std::string_view(*now.title) : title;
    // The qualified name is needed: inside this function, plain `item` means this lambda and not
    // the helper above.
    return now.enabled ? velmora::sidebar::item(shown, action, target) : unavailable(shown);
  };
  auto menu = Gio::Menu::create();
  auto tabSection = Gio::Menu::create();
  if (offers(TabMenuItem::restTab))
    tabSection->append_item(item(TabMenuItem::restTab, restTabTitle(memoryFigure), "rest-tab", idTarget(tab)));
  if (offers(TabMenuItem::pinTab))
    tabSection->append_item(item(TabMenuItem::pinTab, "Pin tab", "pin-tab", idTarget(tab)));
  if (offers(TabMenuItem::duplicateTab))
    tabSection->append_item(item(TabMenuItem::duplicateTab, "Duplicate tab", "duplicate-tab", idTarget(tab)));
  if (offers(TabMenuItem::moveToFolder)) {
    if (allows(TabMenuItem::moveToFolder)) {
      // A null folder submenu is replaced by an empty menu, so this entry stays a submenu even
      // with nothing in it, unlike "Move to Nest" below.
      tabSection->append_submenu("Move to folder", folderSubmenu ? folderSubmenu : Gio::Menu::create());
    } else {
      tabSection->append_item(unavailable("Move to folder"));
    }
  }
  if (offers(TabMenuItem::moveToNest)) {
    // The null test must come before the count, which is read through the pointer.
    if (allows(TabMenuItem::moveToNest) && nestSubmenu && nestSubmenu->get_n_items() > 0) {
      tabSection->append_submenu("Move to Nest", nestSubmenu);
    } else {
      tabSection->append_item(unavailable("Move to Nest"));
    }
  }
  // The section is filled first so that its count can decide: when every item in it is refused,
  // the section is left out.
  if (tabSection->get_n_items() > 0) menu->append_section(tabSection);

  if (offers(TabMenuItem::copyAddress)) {
    auto copySection = Gio::Menu::create();
    auto copy = item(TabMenuItem::copyAddress, "Copy address", "copy-address", idTarget(tab));
    // This makes the menu show the shortcut beside the title. It must be set before the item is
    // appended, because a Gio menu copies the item's attributes at that moment.
    copy->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create("<Control><Shift>c"));
    copySection->append_item(copy);
    menu->append_section(copySection);
  }

  auto closeSection = Gio::Menu::create();
  if (offers(TabMenuItem::closeTab)) {
    auto close = item(TabMenuItem::closeTab, "Close tab", "close-tab", idTarget(tab));
    close->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create("<Control>w"));
    closeSection->append_item(close);
  }
  if (offers(TabMenuItem::closeOtherTabs)) {
    closeSection->append_item(item(TabMenuItem::closeOtherTabs, "Close other tabs", "close-other-tabs", idTarget(tab)));
  }
  if (closeSection->get_n_items() > 0) menu->append_section(closeSection);
  return menu;
}

Glib::RefPtr<Gio::Menu> folderMenu(std::uint64_t folder) {
  auto menu = Gio::Menu::create();
  menu->append_item(item("Rename folder", "rename-folder", idTarget(folder)));
  menu->append_item(item("Delete folder", "delete-folder", idTarget(folder)));
  return menu;
}

Glib::RefPtr<Gio::MenuItem> moveToNestItem(std::uint64_t tab, const std::string& nest, std::string_view name) {
  using Pair = std::tuple<guint64, Glib::ustring>;
  // The pair has the type "(ts)", the same as the parameter and the state of the "move-to-nest"
  // action.
  return item(name, "move-to-nest", Glib::Variant<Pair>::create(Pair{tab, nest}));
}

// GTK marks an item whose target equals its action's state. For tab 7 in Nest "work" the state
// becomes (7, "work"), which matches just the item that moveToNestItem built from the same two
// values. Setting the state does not activate the action, so no tab moves. A group without this
// action is left alone.
void markNestOfTab(Gio::SimpleActionGroup& group, std::uint64_t tab, const std::string& nest) {
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(group.lookup_action("move-to-nest"));
  if (!action) return;
  using NestTarget = std::tuple<guint64, Glib::ustring>;
  action->set_state(Glib::Variant<NestTarget>::create(NestTarget{tab, nest}));
}

Glib::RefPtr<Gio::SimpleActionGroup> sidebarActions(std::shared_ptr<SidebarMenuHandlers> handlers) {
  auto group = Gio::SimpleActionGroup::create();
  const auto idType = Glib::VariantType("t");
  // Captures a pointer to the member and not the handler itself, so a handler assigned or replaced
  // after the group is built is the one that runs. Each closure also shares ownership of the
  // handlers, which keeps them alive as long as the group's actions.
  const auto byId = [&](const char* name, std::function<void(std::uint64_t)> SidebarMenuHandlers::*member) {
    group->add_action_with_parameter(name, idType, [handlers, member](const Glib::VariantBase& parameter) {
      const auto& handler = (*handlers).*member;
      if (!handler) return;
      handler(Glib::VariantBase::cast_dynamic<Glib::Variant<guint64>>(parameter).get());
    });
  };
  byId("rest-tab", &SidebarMenuHandlers::restTab);
  byId("pin-tab", &SidebarMenuHandlers::pinTab);
  byId("duplicate-tab", &SidebarMenuHandlers::duplicateTab);
  byId("copy-address", &SidebarMenuHandlers::copyAddress);
  byId("close-tab", &SidebarMenuHandlers::closeTab);
  byId("close-other-tabs", &SidebarMenuHandlers::closeOtherTabs);
  byId("rename-folder", &SidebarMenuHandlers::renameFolder);
  byId("delete-folder", &SidebarMenuHandlers::deleteFolder);
  // The target is two 64-bit ids, the tab first. Items for this action must keep that order, since
  // swapped ids have the same type and nothing here would notice.
  group->add_action_with_parameter(
      "move-to-folder", Glib::VariantType("(tt)"), [handlers](const Glib::VariantBase& parameter) {
        if (!handlers->moveToFolder) return;
        const auto [tab, folder] =
            Glib::VariantBase::cast_dynamic<Glib::Variant<std::tuple<guint64, guint64>>>(parameter).get();
        handlers->moveToFolder(tab, folder);
      });
  // Stateful so that the submenu marks the tab's own Nest: the state is the (tab, Nest) pair whose item
  // shows the mark, set just before the menu opens.
  using NestTarget = std::tuple<guint64, Glib::ustring>;
  // A simple action's state keeps the type it was created with, so it starts as a pair of the kind
  // that markNestOfTab sets later.
  auto toNest = Gio::SimpleAction::create("move-to-nest", Glib::VariantType("(ts)"),
                                          Glib::Variant<NestTarget>::create(NestTarget{0, ""}));
  // Choosing a Nest calls the handler and leaves the state alone; the mark changes only through
  // markNestOfTab.
  toNest->signal_activate().connect([handlers](const Glib::VariantBase& parameter) {
    if (!handlers->moveToNest || !parameter) return;
    const auto [tab, nest] = Glib::VariantBase::cast_dynamic<Glib::Variant<NestTarget>>(parameter).get();
    handlers->moveToNest(tab, nest.raw());
  });
  group->add_action(toNest);
  // The target of items that are shown but cannot be chosen.
  auto unavailable = Gio::SimpleAction::create("unavailable");
  // A new simple action is enabled, so without this line the items that point to it could be
  // chosen.
  unavailable->set_enabled(false);
  group->add_action(unavailable);
  return group;
}

}  // namespace velmora::sidebar
