/*
 * Builds the main menu once as a tree of shared menu models and afterwards edits parts of it in
 * place. The constructor keeps handles to the submenus and sections that change, so an edit
 * through a handle shows wherever the model is shown. Retitling relies on positions recorded at
 * the end of the constructor, while the memory lines rely on fixed positions and on what was shown
 * last. Code that adds or moves items has to keep those positions true.
 */
#include "shell/app/MainMenu.hpp"

#include <initializer_list>
#include <utility>

#include "shell/nests/Nests.hpp"

namespace velmora::app {

namespace {

using Item = std::pair<const char*, const char*>;

// Returns the menu itself rather than only adding it somewhere, so a caller can keep the handle
// and change the section after it is in the tree.
Glib::RefPtr<Gio::Menu> section(std::initializer_list<Item> items) {
  auto menu = Gio::Menu::create();
  for (const auto& [label, action] : items) menu->append(label, action);
  return menu;
}

// A menu of sections; each section is drawn with a separator before it.
Glib::RefPtr<Gio::Menu> sections(std::initializer_list<Glib::RefPtr<Gio::Menu>> parts) {
  auto menu = Gio::Menu::create();
  for (const auto& part : parts) menu->append_section(part);
  return menu;
}

}  // namespace

MainMenu::MainMenu()
    : root_(Gio::Menu::create()),
      nests_(Gio::Menu::create()),
      moveToFolder_(Gio::Menu::create()),
      moveToNest_(Gio::Menu::create()) {
  root_->append_submenu("Velmora", sections({section({{"About Velmora", "app.about"},
                                                      {"Check for updates…", "app.check-for-updates"},
                                                      {"Connections", "app.show-connections"}}),
                                             section({{"Settings…", "app.show-settings"}}),
                                             section({{"Make Velmora the default", "app.make-default-browser"}}),
                                             section({{"Quit Velmora", "app.quit"}})}));
  root_->append_submenu("File",
                        sections({section({{"New tab", "win.new-tab"},
                                           {"New window", "app.new-window"},
                                           {"New folder", "win.new-folder"},
                                           {"New Nest…", "win.new-nest"}}),
                                  section({{"Open file…", "app.open-file"},
                                           {"Import from Arc…", "app.import-from-arc"},
                                           {"Import from Chrome…", "app.import-from-chrome"},
                                           {"Import from Safari…", "app.import-from-safari"}}),
                                  section({{"Close tab", "win.close-tab"}, {"Close window", "win.close"}}),
                                  section({{"Save page as…", "win.save-page-as"}, {"Print…", "win.print-page"}})}));
  root_->append_submenu("Edit", sections({section({{"Find in page", "win.find-in-page"},
                                                   {"Find next", "win.find-next"},
                                                   {"Find previous", "win.find-previous"}})}));
  root_->append_submenu(
      "View",
      sections({section({{"Hide sidebar", "win.toggle-sidebar"}, {"Downloads", "win.toggle-downloads"}}),
                section({{"Reload page", "win.reload-page"},
                         {"Stop loading", "win.stop-loading"},
                         {"Reload without content blockers", "win.reload-without-content-blockers"}}),
                section({{"Zoom in", "win.zoom-in"}, {"Zoom out", "win.zoom-out"}, {"Actual size", "win.actual-size"}}),
                section({{"Enter full screen", "win.toggle-full-screen"}}),
                section({{"Web Inspector", "win.show-web-inspector"}})}));
  // Built apart from the others because the two submenus have to join this section after its plain
  // items. Both start empty here.
  auto tabMoves = section({{"Pin tab", "win.pin-tab"}, {"Duplicate tab", "win.duplicate-tab"}});
  tabMoves->append_submenu("Move to folder", moveToFolder_);
  tabMoves->append_submenu("Move to Nest", moveToNest_);
  root_->append_submenu(
      "Tabs",
      sections({section({{"Edit address", "win.edit-address"}, {"Copy address", "win.copy-address"}}),
                section({{"Next tab", "win.show-next-tab"}, {"Previous tab", "win.show-previous-tab"}}), tabMoves,
                section({{"Rest tab", "win.rest-tab"}, {"Close other tabs", "win.close-other-tabs"}})}));
  root_->append_submenu("Nests", nests_);
  // Kept as a member because the rest offer is later inserted between these two items, at index 1.
  memoryRests_ = section({{"Rest tab", "win.rest-tab"}, {"Wake all tabs", "win.wake-all-tabs"}});
  // Without a figure this menu has three sections, with "Show memory" at 0; a figure takes index 0
  // and moves the others down by one.
  memory_ = sections(
      {section({{"Show memory", "win.show-memory"}}), memoryRests_, section({{"Set budget…", "app.set-budget"}})});
  root_->append_submenu("Memory", memory_);
  root_->append_submenu(
      "History",
      sections({section({{"Back", "win.go-back"}, {"Forward", "win.go-forward"}}),
                section({{"Show history", "win.show-history"}, {"Reopen closed tab", "app.reopen-closed-tab"}}),
                section({{"Clear history…", "win.clear-history"}})}));
  root_->append_submenu("Window", sections({section({{"Minimize", "win.minimize"}})}));
  root_->append_submenu("Help", sections({section({{"Send feedback…", "app.send-feedback"}})}));
  // Gives the Nests menu its commands before any list is followed, so it is never empty.
  fillNests({});
  // Runs last because it searches the finished tree. An action named here must not sit in a menu
  // whose items are rebuilt or shifted, such as the Nests menu or the section with the rest offer,
  // since its recorded index would then point at another item.
  for (const char* action : {"app.reopen-closed-tab", "win.toggle-full-screen", "win.pin-tab", "win.toggle-sidebar"})
    remember(root_, action);
}

// Searches depth first and stops at the first match, so an action that appears twice in the tree
// is recorded only where it comes first. Returns false, recording nothing, when no item names the
// action.
bool MainMenu::remember(const Glib::RefPtr<Gio::Menu>& menu, const std::string& action) {
  for (int index = 0; index < menu->get_n_items(); ++index) {
    const auto named = menu->get_item_attribute(index, Gio::MenuModel::Attribute::ACTION, Glib::VARIANT_TYPE_STRING);
    // Entries that only hold a section or submenu have no action attribute, so the null check has
    // to come before the cast.
    if (named && Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(named).get().raw() == action) {
      const auto label = menu->get_item_attribute(index, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
      // Records the innermost menu holding the item, because the index counts within that menu and
      // not from the root. The label is kept so that a later retitle to the same words can be
      // skipped.
      retitled_[action] = {menu, index, Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get()};
      return true;
    }
    // An entry can lead to a section or a submenu, so both links are tried; a link it lacks gives
    // null and is passed over.
    for (const auto link : {Gio::MenuModel::Link::SECTION, Gio::MenuModel::Link::SUBMENU}) {
      auto inner = std::dynamic_pointer_cast<Gio::Menu>(menu->get_item_link(index, link));
      if (inner && remember(inner, action)) return true;
    }
  }
  return false;
}

// Empties and refills the same menu object rather than making a new one, since the root menu holds
// a link to this one.
void MainMenu::fillNests(const std::vector<Nest>& nests) {
  nests_->remove_all();
  // With no Nests the list section is left out altogether, and the menu starts with the commands.
  if (!nests.empty()) {
    auto list = Gio::Menu::create();
    for (std::size_t index = 0; index < nests.size(); ++index) {
      auto item = Gio::MenuItem::create(nests[index].name, "");
      // The target counts from 1: the first Nest, at index 0, sends 1. All these items share one
      // action and differ only in this number, which follows the order of the list.
      item->set_action_and_target("win.show-nest", Glib::Variant<int>::create(static_cast<int>(index + 1)));
      list->append_item(item);
    }
    nests_->append_section(list);
  }
  nests_->append_section(section({{"Next Nest", "win.show-next-nest"}, {"Previous Nest", "win.show-previous-nest"}}));
  nests_->append_section(section({{"New Nest…", "win.new-nest"}, {"Edit Nests…", "win.edit-nests"}}));
}

// The tracker keeps a reference to `nests`, which must therefore outlive this menu or the next
// call, as a second call replaces the tracker of the first.
void MainMenu::followNests(const nests::Nests& nests) {
  following_.emplace([this, &nests] { fillNests(nests.list()); });
}

void MainMenu::retitle(const std::string& action, const std::string& title) {
  const auto found = retitled_.find(action);
  // An unchanged title returns early, so an open menu isn't disturbed by an item being taken out
  // and put back.
  if (found == retitled_.end() || found->second.title == title) return;
  Retitled& item = found->second;
  item.title = title;
  // A menu copies an item's attributes when it is added, so a label can't be changed in place: the
  // item is removed and a new one inserted at the same index. That keeps the recorded index valid
  // for the next retitle.
  item.section->remove(item.index);
  item.section->insert(item.index, title, action);
}

// Compares each value with the one shown last and touches the menu only on a difference. The
// remembered values also tell whether there is an old line to remove, so nothing else may insert
// or remove at these two positions.
void MainMenu::showMemory(const std::optional<std::string>& figure, const std::optional<std::string>& offer) {
  if (figure != shownFigure_) {
    // Only a figure shown earlier is removed; without this check the first figure would take away
    // the "Show memory" section, which stands at 0 until then.
    if (shownFigure_) memory_->remove(0);
    // An item without an action shows as a plain line: the figure is read, not chosen.
    if (figure) memory_->insert_section(0, section({{figure->c_str(), ""}}));
    shownFigure_ = figure;
  }
  if (offer != shownOffer_) {
    // Index 1 holds "Wake all tabs" while no offer is shown. Going from one offer to another
    // removes the old item at 1 and inserts the new one there; going to none brings "Wake all
    // tabs" back to 1.
    if (shownOffer_) memoryRests_->remove(1);
    if (offer) memoryRests_->insert(1, *offer, "app.rest-offered");
    shownOffer_ = offer;
  }
}

}  // namespace velmora::app
