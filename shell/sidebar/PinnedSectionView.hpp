#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <vector>

#include "shell/kit/KitClassInit.hpp"
#include "shell/sidebar/TabRowView.hpp"

namespace velmora::sidebar {

// The pinned tabs' section of the list: the heading "PINNED" over one row per pinned tab, with the
// slot of a drag left empty. Holds no model; the list's document gives it its rows and its frame.
// To accessibility a group "Pinned tabs" holding a heading "Pinned" and the rows.
class PinnedSectionView : private kit::KitClassInit, public Gtk::Widget {
 public:
  PinnedSectionView();
  ~PinnedSectionView() override;

  // Adds rows that are not yet children; relays out only when the rows or the gap changed.
  void setRows(std::vector<TabRowView*> rows, std::optional<std::size_t> gap);

  const std::vector<TabRowView*>& rows() const { return rows_; }
  std::optional<std::size_t> gap() const { return gap_; }
  const Gtk::Label& heading() const { return heading_; }
  // Rows leave the section here (the list removes rows that left the model).
  void removeRow(TabRowView& row);

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Gtk::Label heading_;
  std::vector<TabRowView*> rows_;
  std::optional<std::size_t> gap_;
};

}  // namespace velmora::sidebar
