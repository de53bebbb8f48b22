#pragma once

#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/browser/Url.hpp"
#include "shell/history/HistoryModel.hpp"
#include "shell/history/views/HistoryEntryRowView.hpp"
#include "shell/history/views/HistoryLayout.hpp"
#include "shell/history/views/HistoryRowAction.hpp"
#include "shell/kit/HistoryTableView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/SearchBox.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/TextButton.hpp"

namespace velmora::history {

// The history page that stands in a tab's page area while the tab shows history: the heading, the
// "Clear history…" button, the search field in its box, the table of day and visit rows and the
// message line. It follows its model and touches the table only as much as a change needs. All
// keyboard work happens in the search field: the arrows move the selection, Return opens it (Ctrl
// in a new tab), Escape empties the search, the menu key (or Shift+F10) opens the chosen visit's menu
// and Shift+Delete removes it from history. Opening and clearing go to the window through `onOpen`
// and `onClear`, a turn later, so the window may take the page away.
class HistoryView : private kit::KitClassInit,
                    public Gtk::Widget,
                    public kit::ShapeFollowing,
                    private kit::HistoryTableView::Source {
 public:
  HistoryView(std::shared_ptr<HistoryModel> model, std::uint64_t tabID, kit::Shape shape);
  ~HistoryView() override;

  std::function<void(const browser::Url&, NewTab)> onOpen = [](const browser::Url&, NewTab) {};
  std::function<void()> onClear = [] {};
  // Speaks a sentence to assistive technologies at high priority.
  std::function<void(const std::string&)> onAnnounce = [](const std::string&) {};

  std::uint64_t tabID() const { return tabID_; }
  HistoryModel& model() { return *model_; }
  void follow(kit::Shape shape) override;
  // Keyboard focus to the search field, its text selected.
  void focusField();
  // Runs a row's action for a visit's address.
  void perform(HistoryRowAction action, const std::string& address);
  // The menu of a visit's row: "Open in new tab", "Copy address", then "Remove from history".
  Glib::RefPtr<Gio::Menu> rowMenu(const std::string& address);

  // For tests and the window.
  kit::CommandBarField& field() { return box_.field(); }
  kit::TextButton& clearButton() { return clearButton_; }
  kit::HistoryTableView& table() { return table_; }
  const Gtk::Label& lineLabel() const { return lineLabel_; }
  Gtk::Label& titleLabel() { return *titleLabel_; }
  kit::FieldBox& box() { return box_; }
  const std::vector<HistoryModel::Row>& shownRows() const { return shownRows_; }
  std::optional<std::size_t> shownSelection() const { return shownSelection_; }
  double timeWidth();

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  // ---- kit::HistoryTableView::Source.
  std::size_t numberOfRows() const override { return shownRows_.size(); }
  double heightOfRow(std::size_t row) const override;
  int kindOfRow(std::size_t row) const override;
  std::unique_ptr<Gtk::Widget> makeRow(int kind) override;
  void configureRow(Gtk::Widget& widget, std::size_t row) override;

  void update();
  void applySelection(std::optional<std::size_t> row);
  void loadMoreIfNeeded();
  bool keyPressed(guint keyval, Gdk::ModifierType state);
  void openSelected(NewTab newTab);
  // Opens an address text a turn later; text that is no address opens nothing.
  void open(const std::string& address, NewTab newTab);
  void copyAddress(const std::string& address);
  void remove(const std::string& address);
  void announce(const std::string& text);
  void installActions();
  // The chosen visit's row, scrolled into view and made when needed.
  HistoryEntryRowView* chosenRow();

  std::shared_ptr<HistoryModel> model_;
  std::uint64_t tabID_;
  kit::Shape shape_;
  Gtk::Label* titleLabel_;
  kit::TextButton clearButton_;
  kit::SearchBox box_;
  kit::HistoryTableView table_;
  Gtk::Label lineLabel_;
  HistoryPageFrames frames_;
  std::vector<HistoryModel::Row> shownRows_;
  std::string shownWords_;
  std::optional<std::size_t> shownSelection_;
  std::optional<HistoryModel::Line> shownLine_;
  std::optional<double> timeWidth_;
  bool settingText_ = false;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  std::optional<base::Tracker> tracker_;
  base::Lifetime lifetime_;
};

// The message line's text for the model's line.
std::string historyLineText(const HistoryModel::Line& line);

}  // namespace velmora::history
