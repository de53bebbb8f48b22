#include "shell/nests/views/NewNestPanel.hpp"

#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::nests {

Gtk::Box* settingRow(std::string_view label, std::string_view help, Gtk::Widget& control) {
  // The label and its control share the first line; the help text runs the row's whole width below.
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
  row->set_margin_top(10);
  row->set_margin_bottom(10);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
  auto* title = Gtk::make_managed<Gtk::Label>(std::string(label));
  title->set_xalign(0);
  title->set_hexpand(true);
  kit::styleLabel(*title, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 500, kit::ColorToken::ink);
  control.set_valign(Gtk::Align::CENTER);
  line->append(*title);
  line->append(control);
  row->append(*line);
  row->append(*panelNote(help, ""));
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
  failure_ = panelNote("", "newNest.failure");
  failure_->set_visible(false);
  column().append(*failure_);
  column().append(*buttonRow({}, {&cancel_, &create_}));
  create_.onPress = [this] { createClicked(); };
  cancel_.onPress = [this] { onCancel(); };
  // Return presses Create Nest, which does nothing while the name is not accepted.
  nameField_.entry().signal_activate().connect([this] { createClicked(); });
  setDefaultAction([this] { createClicked(); });
  nameField_.onChange = [this](const std::string&) { validate(); };
  validate();
}

// Also after a press while the owner still adds the Nest: an edited name may be created again.
void NewNestPanel::validate() {
  const bool enabled = core::nestName(nameField_.text(), names_).has_value();
  create_.set_sensitive(enabled);
}

void NewNestPanel::createClicked() {
  // A disabled Create Nest takes no Return either.
  if (!create_.is_sensitive()) return;
  std::optional<std::string> name = core::nestName(nameField_.text(), names_);
  if (!name) return;
  // Disabled until the name changes or the owner answers; a pressed button keeps its look.
  create_.disable(kit::KitControl::DisabledLook::unchanged);
  onCreate(*name, separate_.isOn() ? NestLoginsChoice::separate : NestLoginsChoice::shared);
}

void NewNestPanel::finishCreating() { validate(); }

void NewNestPanel::creatingFailed(const std::string& words) {
  failure_->set_text(words);
  failure_->set_visible(true);
  finishCreating();
}

}  // namespace velmora::nests
