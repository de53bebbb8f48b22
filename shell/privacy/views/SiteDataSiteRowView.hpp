#pragma once

#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/privacy/SiteDataRow.hpp"
#include "shell/privacy/views/SiteDataLayout.hpp"

namespace velmora::privacy {

// One site in the site data sheet: its name, the kinds of data it keeps and a Remove button, in its
// login group's card. The sites of a group draw one card together: the first site's row its rounded
// top, the last one's its rounded bottom, the rows between its sides, with a hairline under each site
// but the last; the chosen site is tinted. A click (released over the row, not on the button) chooses
// it. To assistive technologies the row is the button that removes the site's data, labelled with
// the removal's spoken text and described by the site's; the visible button is hidden from them and
// never takes the keyboard, which stays in the sheet's search field.
class SiteDataSiteRowView : private kit::KitClassInit, public Gtk::Widget {
 public:
  // `remove`: the button's title.
  SiteDataSiteRowView(const std::string& remove, kit::Shape shape);
  ~SiteDataSiteRowView() override;

  std::function<void()> onChoose = [] {};
  std::function<void()> onRemove = [] {};

  // Sets the texts when they differ from the shown ones.
  void setSite(const SiteDataRow& site);
  void setPlace(bool isFirst, bool isLast);
  void setChosen(bool chosen);
  // Forgets the closures, as a row scrolled out of view and reused for another site.
  void prepareForReuse();

  const SiteDataRow& site() const { return site_; }
  bool isFirst() const { return isFirst_; }
  bool isLast() const { return isLast_; }
  bool isChosen() const { return isChosen_; }
  kit::Shape shape() const { return shape_; }
  const SiteRowFrames& frames() const { return frames_; }
  const Gtk::Label& nameLabel() const { return nameLabel_; }
  const Gtk::Label& kindsLabel() const { return kindsLabel_; }
  kit::TextButton& removeButton() { return removeButton_; }

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  void released(double x, double y);

  kit::Shape shape_;
  kit::TextButton removeButton_;
  Gtk::Label nameLabel_;
  Gtk::Label kindsLabel_;
  Glib::RefPtr<Gtk::GestureClick> clicks_;
  SiteDataRow site_;
  SiteRowFrames frames_;
  bool isFirst_ = false;
  bool isLast_ = false;
  bool isChosen_ = false;
};

}  // namespace velmora::privacy
