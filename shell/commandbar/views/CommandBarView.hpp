#pragma once

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/commandbar/CommandBarModel.hpp"
#include "shell/commandbar/Symbol.hpp"
#include "shell/commandbar/views/CommandBarRow.hpp"
#include "shell/commandbar/views/FieldRow.hpp"
#include "shell/commandbar/views/HeaderLabel.hpp"
#include "shell/kit/CommandBarField.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/FlippedView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/VelmoraMarkView.hpp"

namespace velmora::commandbar {

enum class Animated { no, yes };

// The floating panel of the command bar: the field row (symbol, field, "esc"), a divider, the
// scrolling list of titled groups of rows, the nothing-found state and the key hints. It shows the
// window's command bar model and hands typing, the arrow keys, Return and clicks back to it. The
// window places it, redraws it from the model (`update` under tracking) and closes it.
class CommandBarView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  static constexpr const char* kPlaceholder = "Search tabs, history and actions, or enter an address";

  CommandBarView(CommandBarModel& model, kit::Shape shape);
  ~CommandBarView() override;

  // Speaks a sentence to assistive technology (high priority); set by the window.
  std::function<void(const std::string&)> onAnnounce = [](const std::string&) {};
  // The panel has faded out (or left at once) and may be removed.
  std::function<void()> onGone = [] {};

  // Redraws from the model: the field's symbol, the list when the groups or the sentence changed, and
  // every row.
  void update();
  // Sets the field's text without reporting it to the model.
  void setFieldText(const std::string& text);
  void appear(Animated animated);
  void dismiss(Animated animated);
  bool isLeaving() const { return isLeaving_; }
  // Scrolls the selected row into view.
  void revealSelection();

  void follow(kit::Shape shape) override;

  kit::CommandBarField& field() { return field_; }
  const FieldRow& fieldRow() const { return fieldRow_; }
  const std::vector<std::unique_ptr<CommandBarRow>>& rowViews() const { return rowViews_; }
  const std::vector<std::unique_ptr<HeaderLabel>>& headerLabels() const { return headerLabels_; }
  const Gtk::Label& emptyLabel() const { return emptyLabel_; }
  std::optional<Symbol> shownSymbol() const { return shownSymbol_; }
  int emptyLines() const { return emptyLines_; }
  double listHeight() const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  bool contains_vfunc(double x, double y) const override;

 private:
  void rebuildList();
  void layoutFieldRow(int width, int height);
  void layoutList(int width);
  bool keyPressed(guint keyval, guint keycode, Gdk::ModifierType state);
  void moveSelection(int delta);
  double scale() const;

  CommandBarModel& model_;
  kit::Shape shape_;
  kit::FillView panel_;
  FieldRow fieldRow_;
  Gtk::Image symbol_;
  kit::CommandBarField field_;
  Gtk::Label escLabel_;
  kit::FillView divider_;
  Gtk::ScrolledWindow scroll_;
  kit::FlippedView list_;
  std::vector<std::unique_ptr<HeaderLabel>> headerLabels_;
  std::vector<std::unique_ptr<CommandBarRow>> rowViews_;
  kit::VelmoraMarkView emptyMark_;
  Gtk::Label emptyLabel_;
  kit::FillView hintsRule_;
  std::array<Gtk::Label, 3> hintLabels_;
  std::vector<Group> groups_;
  std::optional<std::string> nothingFound_;
  int emptyLines_ = 1;
  std::optional<Symbol> shownSymbol_;
  bool isLeaving_ = false;
  bool settingText_ = false;
  guint fade_ = 0;
};

}  // namespace velmora::commandbar
