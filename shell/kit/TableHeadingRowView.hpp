#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>
#include <string_view>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/KitClassInit.hpp"

namespace velmora::kit {

// A heading row of a one-column table (a day on the history page, a login group in the site data
// sheet): its text in capitals, 11/14 at weight 600 in `ink-muted` with 0.04 tracking, one line cut at
// the end. A heading to assistive technologies, named by the text as written. Where the label goes
// in the row is its table's own figure.
class TableHeadingRowView : private KitClassInit, public Gtk::Widget {
 public:
  // The label's frame for the row's width, the device scale, whether the row heads the table, and
  // the label's height.
  using LabelFrame = Rect (*)(double width, double scale, bool isFirst, double labelHeight);

  TableHeadingRowView(std::string_view name, LabelFrame frame);
  ~TableHeadingRowView() override;

  // Restyles only what changed: the same text again is not set again.
  void configure(const std::string& text, bool isFirst);

  const std::string& text() const { return text_; }
  bool isFirst() const { return isFirst_; }
  const Gtk::Label& label() const { return label_; }

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  LabelFrame frame_;
  Gtk::Label label_;
  std::string text_;
  bool isFirst_ = false;
};

}  // namespace velmora::kit
