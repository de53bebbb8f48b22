#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include <chrono>
#include <string>

namespace velmora::window {

// Speaks short sentences to assistive technologies the way GTK 4.8 allows: it has no announcement
// call, so the text goes into a live region, an alert for what needs the user now (priority 90 and
// above) and a status line for the rest. The regions take no room and draw nothing. A region is in
// the accessible tree only while it says something: it appears with its sentence, which a screen
// reader reads then, and goes again `kHeld` later, so that nobody finds a stale alert ("Waking this
// tab" long after the wake) or an empty one in the window.
class LiveAnnouncer : public Gtk::Widget {
 public:
  static constexpr std::chrono::seconds kHeld{5};

  LiveAnnouncer();
  ~LiveAnnouncer() override;

  void post(const std::string& text, int priority);

  const Gtk::Label& alert() const { return *alert_; }
  const Gtk::Label& status() const { return *status_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>&) override {}

 private:
  Gtk::Label* alert_;
  Gtk::Label* status_;
  // The pending end of each region's sentence.
  sigc::connection alertEnd_;
  sigc::connection statusEnd_;
};

}  // namespace velmora::window
