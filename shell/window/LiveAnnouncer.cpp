#include "shell/window/LiveAnnouncer.hpp"

#include "shell/kit/QuietParts.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

// A label whose accessible role is fixed when it is made, as GTK requires.
Gtk::Label* liveLabel(GtkAccessibleRole role) {
  auto* label = GTK_WIDGET(g_object_new(GTK_TYPE_LABEL, "accessible-role", role, nullptr));
  auto* wrapped = Glib::wrap(GTK_LABEL(label));
  // Between announcements the region is empty and says nothing.
  kit::quietName(*wrapped);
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

LiveAnnouncer::~LiveAnnouncer() { unparentChildren(*this); }

void LiveAnnouncer::post(const std::string& text, int priority) {
  Gtk::Label& region = priority >= 90 ? *alert_ : *status_;
  // The same sentence twice in a row is still a new announcement.
  if (region.get_text().raw() == text) region.set_text("");
  region.set_text(text);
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
