#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/DragArea.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/sidebar/SidebarLayout.hpp"

namespace velmora::sidebar {

// The sidebar's root view, in the sidebar colour: the strip that moves the window with the page
// buttons, the address field, the tab list, and the slots below it (Downloads row, memory meter,
// rest-offer row), each placed by `sidebarFrames`. Parts other issues make are plugged into slots.
class SidebarView : public Gtk::Widget {
 public:
  SidebarView();
  ~SidebarView() override;

  void setButtons(Gtk::Widget* buttons);
  void setAddressField(Gtk::Widget* field);
  void setList(Gtk::Widget& list);
  // A Downloads row shows while one is set; nothing when null.
  void setDownloadsRow(Gtk::Widget* row);
  void setMeter(Gtk::Widget* meter);
  void setOfferRow(Gtk::Widget* row, bool shows);

  SidebarFrames frames() const;
  kit::DragArea& dragArea() { return dragArea_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void setSlot(Gtk::Widget*& slot, Gtk::Widget* widget);
  SidebarFrames framesFor(double width, double height) const;

  kit::FillView background_{kit::ColorToken::sidebar};
  kit::FillView divider_{kit::ColorToken::line};
  kit::DragArea dragArea_;
  Gtk::Widget* buttons_ = nullptr;
  Gtk::Widget* addressField_ = nullptr;
  Gtk::Widget* list_ = nullptr;
  Gtk::Widget* downloadsRow_ = nullptr;
  Gtk::Widget* meter_ = nullptr;
  Gtk::Widget* offerRow_ = nullptr;
  bool showsOffer_ = false;
};

}  // namespace velmora::sidebar
