#include "shell/window/LiveAnnouncer.hpp"

#include <glibmm/main.h>

#include "shell/kit/QuietParts.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

// A label whose accessible role is fixed when it is made, as GTK requires.
Gtk::Label* liveLabel(GtkAccessibleRole role) {
  auto* label = GTK_WIDGET(g_object_new(GTK_TYPE_LABEL, "accessible-role", role, nullptr));
  auto* wrapped = Glib::wrap(GTK_LABEL(label));
  // Between announcements the region is empty, hidden and says nothing.
  kit::quietName(*wrapped);
  wrapped->set_visible(false);
  return wrapped;
}

}  // namespace

LiveAnnouncer::LiveAnnouncer()
    : Glib::ObjectBase("VelmoraLiveAnnouncer"),
      alert_(liveLabel(GTK_ACCESSIBLE_ROLE_ALERT)),
      status_(liveLabel(GTK_ACCESSIBLE_ROLE_STATUS)) {
  set_can_target(false);
  kit::quietContainer(*this);
  set_can_focus(false);
  alert_->set_parent(*this);
  status_->set_parent(*this);
}

LiveAnnouncer::~LiveAnnouncer() {
  alertEnd_.disconnect();
  statusEnd_.disconnect();
  unparentChildren(*this);
}

void LiveAnnouncer::post(const std::string& text, int priority) {
  const bool alert = priority >= 90;
  Gtk::Label& region = alert ? *alert_ : *status_;
  sigc::connection& end = alert ? alertEnd_ : statusEnd_;
  end.disconnect();
  // The same sentence twice in a row is still a new announcement: the region appears anew.
  region.set_visible(false);
  region.set_text(text);
  if (text.empty()) return;
  region.set_visible(true);
  end = Glib::signal_timeout().connect_seconds(
      [&region] {
        region.set_visible(false);
        region.set_text("");
        return false;
      },
      static_cast<unsigned int>(kHeld.count()));
}

void LiveAnnouncer::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                  int& naturalBaseline) const {
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void LiveAnnouncer::size_allocate_vfunc(int, int, int) {
  place(*alert_, {0, 0, 1, 1});
  place(*status_, {0, 0, 1, 1});
}

}  // namespace velmora::window
