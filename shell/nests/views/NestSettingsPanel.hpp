#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/kit/ChoiceButton.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/nests/views/NestNameField.hpp"
#include "shell/nests/views/NestPanelView.hpp"
#include "shell/storage/Nest.hpp"
#include "shell/storage/NestStorage.hpp"

namespace velmora::nests {

// Whether a Nest may be deleted: not the only one.
enum class NestDeletable { no, yes };

// Edits the window's Nest: its name, shared or separate logins, the logins it kept from its
// separate days, and its deletion. The panel checks the name and shows the delete-data row; the
// owner does the work through the callbacks.
class NestSettingsPanel final : public NestPanelView {
 public:
  NestSettingsPanel(const Nest& nest, std::vector<std::string> otherNames, NestDeletable deletable, kit::Shape shape);

  std::function<void(const std::string& name, NestLoginsChoice logins)> onSave;
  std::function<void()> onCancel = [] {};
  std::function<void()> onDeleteData = [] {};
  std::function<void()> onDeleteNest = [] {};

  Gtk::Widget* focusTarget() override { return &nameField_.entry(); }
  // After the kept logins were deleted: the delete-data row stays hidden from then on.
  void keptDataDeleted();
  bool deleteDataShown() const { return deleteDataRow_.get_visible(); }

  NestNameField& nameField() { return nameField_; }
  kit::ChoiceButton& logins() { return logins_; }
  kit::TextButton& deleteData() { return deleteData_; }
  kit::TextButton& deleteNest() { return deleteNest_; }
  kit::TextButton& saveButton() { return save_; }

 private:
  void validate();
  void updateDeleteData();
  void saveClicked();

  std::vector<std::string> names_;
  bool deleteDataShows_;
  NestNameField nameField_;
  kit::ChoiceButton logins_;
  kit::TextButton deleteData_;
  kit::TextButton deleteNest_;
  kit::TextButton cancel_;
  kit::TextButton save_;
  Gtk::Box deleteDataRow_{Gtk::Orientation::HORIZONTAL, 0};
};

}  // namespace velmora::nests
