#pragma once

#include <gtkmm/widget.h>

namespace velmora::sidebar {

// The Downloads row as the sidebar shows it: present while the application has downloads. Reading
// `hasDownloads` inside the sidebar's observation registers for changes of the downloads list.
class DownloadsSlot {
 public:
  virtual bool hasDownloads() const = 0;
  // The row, made by its owner; it lives as long as the slot.
  virtual Gtk::Widget& row() = 0;
  // Shows the downloads' summary and whether the window's downloads panel is open.
  virtual void update(bool panelOpen) = 0;

 protected:
  ~DownloadsSlot() = default;
};

// The memory meter and the rest-offer row below the list. Reading `showsOffer` and whatever `update`
// reads inside the sidebar's observation registers for the meter's changes.
class MeterSlot {
 public:
  virtual Gtk::Widget& meter() = 0;
  virtual Gtk::Widget& offerRow() = 0;
  virtual bool showsOffer() const = 0;
  virtual void update() = 0;

 protected:
  ~MeterSlot() = default;
};

}  // namespace velmora::sidebar
