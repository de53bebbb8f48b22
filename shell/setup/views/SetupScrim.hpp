#pragma once

#include <gtkmm/widget.h>

namespace velmora::setup {

// Dims the page area behind the setup card with the `ground` colour (the host sets its opacity,
// 0.72 when fully shown). It swallows every press and scroll over the page area, so the page
// cannot be used while the card is up; the sidebar and the top bar stay usable. Not read by
// assistive technologies.
class SetupScrim : public Gtk::Widget {
 public:
  SetupScrim();
  ~SetupScrim() override;

  unsigned swallowed() const { return swallowed_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  unsigned swallowed_ = 0;
};

}  // namespace velmora::setup
