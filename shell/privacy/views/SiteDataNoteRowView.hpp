#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <string>

#include "shell/kit/KitClassInit.hpp"

namespace velmora::privacy {

// The note under the first group of the site data sheet when the Nests could not be read: one muted
// line, cut at the end. Plain text to assistive technologies.
class SiteDataNoteRowView : private kit::KitClassInit, public Gtk::Widget {
 public:
  SiteDataNoteRowView();
  ~SiteDataNoteRowView() override;

  void setText(const std::string& text);
  const Gtk::Label& label() const { return label_; }

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Gtk::Label label_;
};

}  // namespace velmora::privacy
