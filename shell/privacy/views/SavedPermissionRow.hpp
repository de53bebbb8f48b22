#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/privacy/SavedPermissionEntry.hpp"
#include "shell/privacy/SavedPermissionWords.hpp"
#include "shell/privacy/views/SavedPermissionListRules.hpp"
#include "shell/settings/views/SettingsRule.hpp"

namespace velmora::privacy {

// One remembered answer in the saved-permission list: the site's host, the kind of permission, and
// a pop-up with "Allowed", "Not allowed" and "Ask next time" at the right. 40 points high, and a
// 1-point rule above it unless it is the first row. Only the pop-up reaches assistive technologies,
// labelled with the entry's spoken text. "Ask next time" puts the pop-up back to the saved answer at
// once; the row keeps its entry until the list gives it a new one.
class SavedPermissionRow : public Gtk::Widget {
 public:
  SavedPermissionRow(SavedPermissionEntry entry, const SavedPermissionWords& words, bool isFirst, kit::Shape shape);
  ~SavedPermissionRow() override;

  std::function<void(const SavedPermissionEntry&, SavedPermissionChoice)> onChoose = [](const SavedPermissionEntry&,
                                                                                        SavedPermissionChoice) {};

  // A new state of the same site and kind: the pop-up shows its answer without telling anyone.
  void update(SavedPermissionEntry entry);

  const SavedPermissionEntry& entry() const { return entry_; }
  SavedPermissionKey key() const { return {entry_.site, entry_.kind}; }
  kit::ChoiceButton& choice() { return choice_; }
  const Gtk::Label& hostLabel() const { return host_; }
  bool hasRule() const { return rule_ != nullptr; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void picked(int position);

  SavedPermissionEntry entry_;
  std::unique_ptr<settings::SettingsRule> rule_;
  Gtk::Label host_;
  Gtk::Label kind_;
  kit::ChoiceButton choice_;
};

}  // namespace velmora::privacy
