#include "shell/nests/views/NewNestPanel.hpp"

#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::nests {

Gtk::Box* settingRow(std::string_view label, std::string_view help, Gtk::Widget& control) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
  texts->set_hexpand(true);
  auto* title = Gtk::make_managed<Gtk::Label>(std::string(label));
  title->set_xalign(0);
  kit::styleLabel(*title, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 500, kit::ColorToken::ink);
  texts->append(*title);
  texts->append(*panelNote(help, ""));
  control.set_valign(Gtk::Align::START);
  row->append(*texts);
  row->append(control);
  return row;
}

NewNestPanel::NewNestPanel(std::vector<std::string> names, kit::Shape shape)
    : NestPanelView(300, kit::Tokens::Radius::radiusLg, shape, "New Nest", "newNest"),
      names_(std::move(names)),
      nameField_("", shape, "newNest.name"),
      separate_("Use separate logins", false, shape, "newNest.separate"),
      create_("Create Nest", panelButtonOptions(kit::TextButton::Style::primary, shape, "newNest.create")),
      cancel_("Cancel", panelButtonOptions(kit::TextButton::Style::outlined, shape, "newNest.cancel")) {
  onCreate = [](const std::string&, NestLoginsChoice) {};
  column().append(*panelTitle("New Nest"));
  column().append(*labelledField("Name", nameField_.widget()));
  auto* tight = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  tight->append(*panelNote("Pinned tabs stay the same in every Nest.", "newNest.pinnedLine"));
  tight->append(*settingRow("Use separate logins", separateLoginsHelp, separate_));
  column().append(*tight);
  column().append(*buttonRow({}, {&cancel_, &create_}));
  create_.onPress = [this] { createClicked(); };
  cancel_.onPress = [this] { onCancel(); };
  // Return in the name entry presses Create Nest, which does nothing while the name is not accepted.
  nameField_.entry().signal_activate().connect([this] { createClicked(); });
  nameField_.onChange = [this](const std::string&) { validate(); };
  validate();
}

void NewNestPanel::validate() {
  const bool acceptable = core::nestName(nameField_.text(), names_).has_value();
  create_.set_sensitive(acceptable && !creating_);
}

void NewNestPanel::createClicked() {
  if (creating_) return;
  std::optional<std::string> name = core::nestName(nameField_.text(), names_);
  if (!name) return;
  creating_ = true;
  create_.set_sensitive(false);
  onCreate(*name, separate_.isOn() ? NestLoginsChoice::separate : NestLoginsChoice::shared);
}

void NewNestPanel::finishCreating() {
  creating_ = false;
  validate();
}

}  // namespace velmora::nests
