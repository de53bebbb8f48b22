#pragma once

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/kit/FillView.hpp"
#include "shell/nests/SwitcherRows.hpp"
#include "shell/nests/views/NestPanelView.hpp"

namespace velmora::nests {

// One row of the switcher: a check mark on the shown Nest, the title and a figure at its end.
class SwitcherRowView {
 public:
  SwitcherRowView(const SwitcherRowModel& row, kit::Shape shape);

  std::function<void()> onHover = [] {};
  std::function<void()> onPress = [] {};

  Gtk::Widget& widget() { return fill_; }
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  const SwitcherRowModel& row() const { return row_; }

 private:
  SwitcherRowModel row_;
  bool selected_ = false;
  Gtk::Image check_;
  Gtk::Label title_;
  Gtk::Label figure_;
  Gtk::Box content_{Gtk::Orientation::HORIZONTAL, 0};
  kit::FillView fill_{kit::ColorToken::raised};
};

// The small menu under the Nest header: every Nest with its figure, a divider, "New Nest…" and
// "Edit Nests…". Hover and the arrow keys move the selection; a click, Return or Space picks. It
// never closes itself: the window acts on `onPick`.
class NestSwitcherView final : public NestPanelView {
 public:
  NestSwitcherView(const std::vector<Nest>& nests, const std::string& shownID,
                   const std::map<std::string, std::string>& figures, bool editable, kit::Shape shape);

  std::function<void(const SwitcherChoice&)> onPick = [](const SwitcherChoice&) {};

  Gtk::Widget* focusTarget() override { return &widget(); }
  int selection() const { return selection_; }
  const std::vector<std::unique_ptr<SwitcherRowView>>& rows() const { return rows_; }
  // What a key does; answers whether the switcher took it.
  bool keyPressed(guint keyval, Gdk::ModifierType state);
  void pick(int index);

 private:
  void moveSelection(int step);
  void updateSelection();

  std::vector<SwitcherRowModel> models_;
  std::vector<std::unique_ptr<SwitcherRowView>> rows_;
  kit::FillView divider_{kit::ColorToken::line};
  int selection_ = 0;
};

}  // namespace velmora::nests
