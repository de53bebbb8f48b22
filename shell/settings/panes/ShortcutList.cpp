/*
 * Turns fixed tables of commands into rows of text to show and to speak. `menuItems` flattens a
 * menu into pairs of action and detailed action; `shownSections` then walks a column and calls
 * `shown` for each row, which finds the menu item, asks the accelerator function for its keys,
 * parses one and words it through `keyText`. A step that finds nothing gives an empty optional,
 * and the row is left out. Nothing is kept between calls, so a changed key shows only when the
 * lookups run again.
 */
#include "shell/settings/panes/ShortcutList.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <array>

#include "shell/base/GlibPtr.hpp"

namespace velmora::settings {

namespace {

// The rows ending in `false, 1` ask for the second accelerator of the same action. With a single
// accelerator in the key table, only the first of the two rows appears.
constexpr std::array<ShortcutList::Row, 9> tabs{{
    {"New tab", "win.new-tab"},
    {"Close tab", "win.close-tab"},
    {"Reopen closed tab", "app.reopen-closed-tab"},
    {"Next tab", "win.show-next-tab"},
    {"Next tab", "win.show-next-tab", false, 1},
    {"Previous tab", "win.show-previous-tab"},
    {"Previous tab", "win.show-previous-tab", false, 1},
    {"Edit address", "win.edit-address"},
    {"Copy address", "win.copy-address"},
}};
constexpr std::array<ShortcutList::Row, 3> nests{{
    {"Go to Nest 1 to 9", "win.show-nest", true},
    {"Next Nest", "win.show-next-nest"},
    {"Previous Nest", "win.show-previous-nest"},
}};
constexpr std::array<ShortcutList::Row, 2> memory{{
    {"Show memory", "win.show-memory"},
    {"Rest tab", "win.rest-tab"},
}};
constexpr std::array<ShortcutList::Row, 8> page{{
    {"Reload page", "win.reload-page"},
    {"Back", "win.go-back"},
    {"Forward", "win.go-forward"},
    {"Find in page", "win.find-in-page"},
    {"Zoom in", "win.zoom-in"},
    {"Zoom out", "win.zoom-out"},
    {"Actual size", "win.actual-size"},
    {"Web Inspector", "win.show-web-inspector"},
}};
constexpr std::array<ShortcutList::Row, 4> window{{
    {"Hide sidebar", "win.toggle-sidebar"},
    {"Downloads", "win.toggle-downloads"},
    {"History", "win.show-history"},
    {"Settings", "app.show-settings"},
}};

// The sections hold spans over the arrays above, not copies; the arrays are static, so the spans
// stay valid for the whole run.
constexpr std::array<ShortcutList::Section, 3> left{{{"Tabs", tabs}, {"Nests", nests}, {"Memory", memory}}};
constexpr std::array<ShortcutList::Section, 2> right{{{"Page", page}, {"Window", window}}};

// The modifiers in the order GTK's labels give them, with their spoken names.
struct Modifier {
  GdkModifierType mask;
  const char* spoken;
};
constexpr std::array<Modifier, 6> modifiers{{
    {GDK_SHIFT_MASK, "Shift"},
    {GDK_CONTROL_MASK, "Control"},
    {GDK_ALT_MASK, "Alt"},
    {GDK_META_MASK, "Meta"},
    {GDK_SUPER_MASK, "Super"},
    {GDK_HYPER_MASK, "Hyper"},
}};

// Drops state bits that are no part of a shortcut's wording, such as Caps Lock. It must cover the
// same masks as `modifiers`, or the shown and the spoken text would differ.
constexpr GdkModifierType shownModifiers = static_cast<GdkModifierType>(
    GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_META_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK);

std::string label(guint keyval, GdkModifierType mods) {
  base::GCharPtr text(gtk_accelerator_get_label(keyval, mods));
  return text ? std::string(text.get()) : std::string();
}

// Appends in place while it recurses, so an item comes before the contents of its own links.
void collect(const Glib::RefPtr<Gio::MenuModel>& menu, std::vector<ShortcutList::MenuItem>& items) {
  if (!menu) return;
  GMenuModel* model = menu->gobj();
  const int count = g_menu_model_get_n_items(model);
  for (int index = 0; index < count; ++index) {
    gchar* action = nullptr;
    // An item without an action, such as one that only holds a section, adds no entry, but its
    // links are still followed below.
    if (g_menu_model_get_item_attribute(model, index, G_MENU_ATTRIBUTE_ACTION, "s", &action)) {
      base::GCharPtr owned(action);
      // Owns the reference the menu hands out; no target leaves it empty.
      const Glib::VariantBase target(
          g_menu_model_get_item_attribute_value(model, index, G_MENU_ATTRIBUTE_TARGET, nullptr), false);
      // The detailed name is the string the accelerators are looked up by: the target 1 on
      // `win.show-nest` gives `win.show-nest(1)`, and without a target the action's name comes
      // back unchanged.
      base::GCharPtr detailed(g_action_print_detailed_name(action, const_cast<GVariant*>(target.gobj())));
      items.push_back({action, detailed.get()});
    }
    for (const char* link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
      // The link comes with a reference of its own; wrapping it with `false` takes that reference
      // over instead of adding another, which would leak the model.
      if (GMenuModel* inner = g_menu_model_get_item_link(model, index, link)) collect(Glib::wrap(inner, false), items);
    }
  }
}

// The pointer leads into `items` and holds only as long as that vector is neither changed nor
// destroyed.
const ShortcutList::MenuItem* firstWith(std::string_view action, const std::vector<ShortcutList::MenuItem>& items) {
  for (const auto& item : items)
    if (item.action == action) return &item;
  return nullptr;
}

struct Parsed {
  guint keyval = 0;
  GdkModifierType modifiers{};
};

std::optional<Parsed> parse(std::string_view accelerator) {
  Parsed parsed;
  // A string of modifiers alone can parse with a key value of 0; that counts as no shortcut here.
  if (!gtk_accelerator_parse(std::string(accelerator).c_str(), &parsed.keyval, &parsed.modifiers) || parsed.keyval == 0)
    return std::nullopt;
  return parsed;
}

// The accelerator at `index` of those the key table gives the detailed action.
std::optional<Parsed> accelerator(const std::string& detailedAction, const ShortcutList::Accelerators& accelerators,
                                  std::size_t index = 0) {
  // An empty function is treated like an action without keys, since calling it would throw.
  const auto all = accelerators ? accelerators(detailedAction) : std::vector<std::string>{};
  if (all.size() <= index) return std::nullopt;
  return parse(all[index]);
}

}  // namespace

std::span<const ShortcutList::Section> ShortcutList::leftSections() { return left; }
std::span<const ShortcutList::Section> ShortcutList::rightSections() { return right; }

std::vector<ShortcutList::MenuItem> ShortcutList::menuItems(const Glib::RefPtr<Gio::MenuModel>& menu) {
  std::vector<MenuItem> items;
  collect(menu, items);
  return items;
}

ShortcutList::KeyText ShortcutList::keyName(guint keyval) {
  // Lowering the key value affects only the choice of the case; the labels are made from the value
  // as it was passed.
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      // Both Tab key values get the label of the plain one, as in `keyText`.
      return {label(GDK_KEY_Tab, {}), "Tab"};
    case GDK_KEY_Right:
      return {label(keyval, {}), "Right Arrow"};
    case GDK_KEY_Left:
      return {label(keyval, {}), "Left Arrow"};
    case GDK_KEY_Up:
      return {label(keyval, {}), "Up Arrow"};
    case GDK_KEY_Down:
      return {label(keyval, {}), "Down Arrow"};
    case GDK_KEY_Page_Up:
      return {label(keyval, {}), "Page Up"};
    case GDK_KEY_Page_Down:
      return {label(keyval, {}), "Page Down"};
    case GDK_KEY_comma:
      return {label(keyval, {}), "Comma"};
    case GDK_KEY_period:
      return {label(keyval, {}), "Period"};
    case GDK_KEY_bracketleft:
      return {label(keyval, {}), "Left Bracket"};
    case GDK_KEY_bracketright:
      return {label(keyval, {}), "Right Bracket"};
    case GDK_KEY_plus:
    case GDK_KEY_equal:
      // The equals key shares the spoken word "Plus" but keeps its own label.
      return {label(keyval, {}), "Plus"};
    case GDK_KEY_minus:
      return {label(keyval, {}), "Minus"};
    default:
      break;
  }
  // Letters, digits and other keys without a case are spoken just as GTK labels them.
  const std::string shown = label(keyval, {});
  return {shown, shown};
}

std::optional<ShortcutList::KeyText> ShortcutList::keyText(guint keyval, GdkModifierType mods) {
  if (keyval == 0) return std::nullopt;
  const auto taken = static_cast<GdkModifierType>(mods & shownModifiers);
  // Shift+Tab arrives as its own key, which GTK labels "Left Tab"; the keyboard's key reads "Tab".
  const guint shownKey = keyval == GDK_KEY_ISO_Left_Tab ? GDK_KEY_Tab : keyval;
  KeyText text{label(shownKey, taken), {}};
  // Each modifier adds its word and a space, and the key's name ends the sentence:
  // `<Shift><Control>t` becomes "Shift Control T".
  for (const Modifier& modifier : modifiers) {
    if ((taken & modifier.mask) == 0) continue;
    text.spoken += modifier.spoken;
    text.spoken += ' ';
  }
  text.spoken += keyName(keyval).spoken;
  return text;
}

std::optional<ShortcutList::KeyText> ShortcutList::keyText(std::string_view accelerator) {
  const auto parsed = parse(accelerator);
  if (!parsed) return std::nullopt;
  return keyText(parsed->keyval, parsed->modifiers);
}

std::optional<ShortcutList::KeyText> ShortcutList::keys(std::string_view action, const std::vector<MenuItem>& items,
                                                        const Accelerators& accelerators) {
  const MenuItem* item = firstWith(action, items);
  if (item == nullptr) return std::nullopt;
  const auto parsed = accelerator(item->detailedAction, accelerators);
  if (!parsed) return std::nullopt;
  return keyText(parsed->keyval, parsed->modifiers);
}

std::optional<ShortcutList::Shown> ShortcutList::shown(const Row& row, const std::vector<MenuItem>& items,
                                                       const Accelerators& accelerators) {
  if (!row.isRange) {
    std::optional<KeyText> text;
    // Key 0 takes the item's first accelerator through `keys`; a higher number picks a later one
    // from the same list, and a number past its end leaves the row without text.
    if (row.key == 0) {
      text = keys(row.action, items, accelerators);
    } else if (const MenuItem* item = firstWith(row.action, items)) {
      if (const auto parsed = accelerator(item->detailedAction, accelerators, row.key))
        text = keyText(parsed->keyval, parsed->modifiers);
    }
    if (!text) return std::nullopt;
    return Shown{std::string(row.name), text->shown, std::string(row.name) + ", " + text->spoken};
  }
  // The items of a range share one action and differ by target, so all of them are searched, not
  // just the first, until one has the digit 1 as its first accelerator.
  for (const MenuItem& item : items) {
    if (item.action != row.action) continue;
    const auto parsed = accelerator(item.detailedAction, accelerators);
    // The 1 of the keypad also marks the start of the range, though the text below is made with
    // the ordinary digit keys.
    if (!parsed || (parsed->keyval != GDK_KEY_1 && parsed->keyval != GDK_KEY_KP_1)) continue;
    const auto one = keyText(GDK_KEY_1, parsed->modifiers);
    // The key for 9 is derived from the modifiers of 1 and not looked up: `<Alt>1` gives "Alt 1 to
    // Alt 9" as the spoken keys.
    const auto nine = keyText(GDK_KEY_9, parsed->modifiers);
    if (!one || !nine) return std::nullopt;
    return Shown{std::string(row.name), one->shown + " \u2013 " + nine->shown,
                 std::string(row.name) + ", " + one->spoken + " to " + nine->spoken};
  }
  return std::nullopt;
}

std::vector<ShortcutList::ShownSection> ShortcutList::shownSections(std::span<const Section> sections,
                                                                    const std::vector<MenuItem>& items,
                                                                    const Accelerators& accelerators) {
  std::vector<ShownSection> out;
  for (const Section& section : sections) {
    ShownSection shownSection{std::string(section.title), {}};
    for (const Row& row : section.rows) {
      // Rows without keys are skipped one by one, so the others keep the order of the table.
      if (auto one = shown(row, items, accelerators)) shownSection.rows.push_back(*std::move(one));
    }
    if (!shownSection.rows.empty()) out.push_back(std::move(shownSection));
  }
  return out;
}

}  // namespace velmora::settings
