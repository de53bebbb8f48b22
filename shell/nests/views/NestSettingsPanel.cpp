/*
 * Builds the settings form of one Nest and turns its edits into callbacks. Typing a name reruns
 * validate(), which switches Save on or off, and changing the logins reruns updateDeleteData().
 * The Save button, Return in the name field and the panel's default action all meet in
 * saveClicked(), which hands the checked name and the choice to onSave.
 */
#include "shell/nests/views/NestSettingsPanel.hpp"

#include "shell/interface/CoreOperations.hpp"
#include "shell/nests/views/NewNestPanel.hpp"

namespace velmora::nests {

namespace {

// The order matters: the constructor, updateDeleteData() and saveClicked() take index 0 as shared
// and 1 as separate.
const std::vector<std::string> loginChoices = {"Shared with other Nests", "Separate for this Nest"};

}  // namespace

NestSettingsPanel::NestSettingsPanel(const Nest& nest, std::vector<std::string> otherNames, NestDeletable deletable,
                                     kit::Shape shape)
    : NestPanelView(300, kit::Tokens::Radius::radiusLg, shape, "Nest settings", "nestSettings"),
      names_(std::move(otherNames)),
      deleteDataShows_(nest.keepsData),
      nameField_(nest.name, shape, "nestSettings.name"),
      logins_("Logins", loginChoices, loginChoices, nest.group.isShared() ? 0 : 1, shape, "nestSettings.logins"),
      deleteData_("Delete this Nest's data",
                  panelButtonOptions(kit::TextButton::Style::outlined, shape, "nestSettings.deleteData")),
      deleteNest_("Delete Nest\u2026",
                  panelButtonOptions(kit::TextButton::Style::outlined, shape, "nestSettings.deleteNest")),
      cancel_("Cancel", panelButtonOptions(kit::TextButton::Style::outlined, shape, "nestSettings.cancel")),
      save_("Save", panelButtonOptions(kit::TextButton::Style::primary, shape, "nestSettings.save")) {
  // Calling an empty std::function throws, so Save gets a callback that does nothing until the
  // owner sets one.
  onSave = [](const std::string&, NestLoginsChoice) {};
  column().append(*panelTitle("Nest settings"));
  auto* tight = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  tight->append(*labelledField("Name", nameField_.widget()));
  tight->append(*settingRow("Logins", separateLoginsHelp, logins_));
  deleteDataRow_.append(deleteData_);
  tight->append(deleteDataRow_);
  column().append(*tight);
  deleteNest_.set_sensitive(deletable == NestDeletable::yes);
  column().append(*buttonRow({&deleteNest_}, {&cancel_, &save_}));

  deleteData_.onPress = [this] { onDeleteData(); };
  deleteNest_.onPress = [this] { onDeleteNest(); };
  cancel_.onPress = [this] { onCancel(); };
  save_.onPress = [this] { saveClicked(); };
  nameField_.entry().signal_activate().connect([this] { saveClicked(); });
  setDefaultAction([this] { saveClicked(); });
  nameField_.onChange = [this](const std::string&) { validate(); };
  logins_.onChange = [this](int) { updateDeleteData(); };
  // The change callbacks have not run for the starting values, so both states are set once by
  // hand.
  validate();
  updateDeleteData();
}

void NestSettingsPanel::validate() {
  const bool enabled = core::nestName(nameField_.text(), names_).has_value();
  save_.set_sensitive(enabled);
}

void NestSettingsPanel::updateDeleteData() {
  // Needs both kept data and the shared choice: picking separate hides the row, and going back to
  // shared shows it again unless keptDataDeleted() has run.
  deleteDataRow_.set_visible(deleteDataShows_ && logins_.selectedIndex() == 0);
}

void NestSettingsPanel::keptDataDeleted() {
  deleteDataShows_ = false;
  updateDeleteData();
}

void NestSettingsPanel::saveClicked() {
  std::optional<std::string> name = core::nestName(nameField_.text(), names_);
  // Return gets here even while the Save button is insensitive, so the name is checked again.
  if (!name) return;
  onSave(*name, logins_.selectedIndex() == 1 ? NestLoginsChoice::separate : NestLoginsChoice::shared);
}

}  // namespace velmora::nests
