#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/kit/HistoryTableView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/SearchBox.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/views/SiteDataLayout.hpp"
#include "shell/privacy/views/SiteDataSheetRow.hpp"
#include "shell/requests/AlertSheet.hpp"

namespace velmora::privacy {

// The content of the site data sheet: the title and its line, the search field in its box, the
// table of login groups and their sites (or the text shown instead), and "Remove all…" and "Done".
// It follows the model's list, site count and query, and touches the table only when the rows
// differ. The keyboard stays in the search field: the arrows choose a site, Ctrl+Backspace removes
// the chosen one (and deletes to the line's start without a choice), Return closes the sheet, Escape
// empties the search and closes the sheet when it is empty. The sheet never shows texts of its own:
// every fixed word comes from the core, every site, kind and heading from the model, as plain text.
class SiteDataSheetView : private kit::KitClassInit, public Gtk::Widget, private kit::HistoryTableView::Source {
 public:
  // Speaks a sentence to assistive technologies with its priority (10 low, 90 high): the site the
  // arrows chose, and the site chosen after a removal.
  using Announce = std::function<void(const std::string&, int priority)>;

  // `announce` is required: the view refuses to be made without it.
  SiteDataSheetView(SiteData& model, kit::Shape shape, Announce announce);
  ~SiteDataSheetView() override;

  // Closes the sheet; set by the sheet's window.
  std::function<void()> onDone = [] {};

  // Keyboard focus to the search field, its text selected.
  void focusField();
  // Asks before removing every site's data; nothing while no site is counted, while the view is in
  // no window or while that window already shows a sheet.
  void confirmRemoveAll();

  const SiteDataWords& words() const { return words_; }
  const std::vector<SiteDataSheetRow>& rows() const { return rows_; }
  std::optional<std::size_t> selection() const { return selection_; }
  // For tests.
  kit::CommandBarField& field() { return box_.field(); }
  kit::HistoryTableView& table() { return table_; }
  kit::TextButton& removeAllButton() { return removeAllButton_; }
  kit::TextButton& doneButton() { return doneButton_; }
  const Gtk::Label& emptyLabel() const { return emptyLabel_; }
  requests::AlertSheet* confirmation() {
    return confirmation_ && confirmation_->isShown() ? confirmation_.get() : nullptr;
  }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  // ---- kit::HistoryTableView::Source.
  std::size_t numberOfRows() const override { return rows_.size(); }
  double heightOfRow(std::size_t row) const override;
  int kindOfRow(std::size_t row) const override;
  std::unique_ptr<Gtk::Widget> makeRow(int kind) override;
  void configureRow(Gtk::Widget& widget, std::size_t row) override;

  void update();
  void choose(std::optional<std::size_t> row);
  void moveChoice(int delta);
  void removeRow(std::size_t row);
  bool keyPressed(guint keyval, Gdk::ModifierType state);
  // The row a row widget shows now; none when it has left the table.
  std::optional<std::size_t> rowOf(const Gtk::Widget& widget) const;

  SiteData& model_;
  kit::Shape shape_;
  Announce announce_;
  SiteDataWords words_;
  Gtk::Label* titleLabel_;
  Gtk::Label subtitle_;
  kit::SearchBox box_;
  kit::HistoryTableView table_;
  Gtk::Label emptyLabel_;
  kit::TextButton removeAllButton_;
  kit::TextButton doneButton_;
  SiteDataSheetFrames frames_;
  std::vector<SiteDataSheetRow> rows_;
  std::optional<std::size_t> selection_;
  std::optional<SiteDataRemoval> removing_;
  std::unique_ptr<requests::AlertSheet> confirmation_;
  std::optional<base::Tracker> tracker_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::privacy
