#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/kit/TableRowText.hpp"
#include "shell/sidebar/SidebarRowView.hpp"

namespace velmora::sidebar {

// What a folder row shows.
struct FolderRowContent {
  std::string name;
  bool isOpen = true;
  // Every tab of a non-empty folder rests.
  bool isResting = false;
  std::optional<std::string> figure;
  bool operator==(const FolderRowContent&) const = default;
};

// The row of a folder: a disclosure chevron, the name, an optional figure, and an inline name field
// while the folder is renamed. To accessibility a button that is expanded while the folder is open.
class FolderRowView : public SidebarRowView {
 public:
  // The rename's answer: the typed text (as typed), or none when cancelled.
  using OnNamed = std::function<void(std::optional<std::string>)>;

  explicit FolderRowView(kit::Shape shape);
  ~FolderRowView() override;

  void show(const FolderRowContent& content);
  // Opens the name field with the whole name selected; answers exactly once through `onNamed`. Does
  // nothing (and never answers) while a rename runs or outside a window.
  void beginRename(OnNamed onNamed);
  void endRename(std::optional<std::string> name);

  bool isRenaming() const { return field_ != nullptr; }
  Gtk::Entry* field() { return field_.get(); }
  bool isOpen() const { return isOpen_; }
  bool isResting() const { return isResting_; }
  const Gtk::Label& name() const { return name_; }
  const kit::TableRowText& figure() const { return figure_; }
  const std::string& chevronSymbol() const { return chevronSymbol_; }

  bool allowsDrag() const override { return field_ == nullptr; }
  bool refusesPress(double x, double y) override;
  Glib::RefPtr<Gio::MenuModel> rowMenu() override;

 protected:
  void layoutChildren(double width, double height) override;

 private:
  void setChevron();
  void clickedWhileRenaming(double x, double y);

  Gtk::Image chevron_;
  Gtk::Label name_;
  // Drawn in place while its width stays, as a tab row's figure is.
  kit::TableRowText figure_;
  std::string chevronSymbol_;
  bool isOpen_ = true;
  bool hasFigure_ = false;
  bool isResting_ = false;
  std::unique_ptr<Gtk::Entry> field_;
  OnNamed onNamed_;
  std::optional<std::optional<std::string>> namedByKey_;
  Glib::RefPtr<Gtk::GestureClick> clickMonitor_;
  Gtk::Widget* monitored_ = nullptr;
  // The press that ended a rename on this row: the row neither opens nor closes the folder for it.
  bool pressEndedRename_ = false;
  // Lets a deferred check see whether the row still exists.
  base::Lifetime lifetime_;
};

}  // namespace velmora::sidebar
