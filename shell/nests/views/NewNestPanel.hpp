#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/nests/views/NestNameField.hpp"
#include "shell/nests/views/NestPanelView.hpp"
#include "shell/storage/NestStorage.hpp"

namespace velmora::nests {

// The help text under "Use separate logins" and the Logins choice.
inline constexpr std::string_view separateLoginsHelp =
    "A separate Nest keeps its own logins, cookies and site data, which is useful for a second Google account or for "
    "keeping shopping trackers away from everything else.";

// A label with its help text beside a control: the row of a setting.
Gtk::Box* settingRow(std::string_view label, std::string_view help, Gtk::Widget& control);

// Asks for a new Nest's name and whether it keeps separate logins, and hands both to its owner. The
// core checks the name against every existing Nest's; Create Nest is enabled only for a name it
// accepts. Once pressed, Create Nest stays disabled until the name is edited or the owner answers
// (`finishCreating`). Return anywhere in the panel presses it.
class NewNestPanel final : public NestPanelView {
 public:
  NewNestPanel(std::vector<std::string> names, kit::Shape shape);

  std::function<void(const std::string& name, NestLoginsChoice logins)> onCreate;
  std::function<void()> onCancel = [] {};

  Gtk::Widget* focusTarget() override { return &nameField_.entry(); }
  // The owner's answer came: the name is checked again.
  void finishCreating();
  // The Nest was not made: the panel stays with the name as typed, says why above its buttons and
  // lets Create Nest be pressed again.
  void creatingFailed(const std::string& words);
  // The line that says why the last press made no Nest; hidden until one failed.
  Gtk::Label& failureLine() { return *failure_; }

  NestNameField& nameField() { return nameField_; }
  kit::SwitchControl& separate() { return separate_; }
  kit::TextButton& createButton() { return create_; }

 private:
  void validate();
  void createClicked();

  std::vector<std::string> names_;
  NestNameField nameField_;
  kit::SwitchControl separate_;
  kit::TextButton create_;
  kit::TextButton cancel_;
  Gtk::Label* failure_ = nullptr;
};

}  // namespace velmora::nests
