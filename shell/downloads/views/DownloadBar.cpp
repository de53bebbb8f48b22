/*
 * Paints a download's progress bar and keeps its accessible value in step with what is painted.
 * New figures arrive through update, which stores them, tells assistive technologies about real
 * changes and asks for a redraw; snapshot_vfunc later paints from the stored fraction and shape.
 * An unknown fraction gives no spoken value.
 */
#include "shell/downloads/views/DownloadBar.hpp"

#include <algorithm>

#include "shell/downloads/DownloadRowFigures.hpp"
#include "shell/downloads/views/DownloadsLayout.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::downloads {

namespace {

const kit::KitClassInit::Data kBarClass{GTK_ACCESSIBLE_ROLE_PROGRESS_BAR, "downloadbar", false};

}  // namespace

DownloadBar::DownloadBar(kit::Shape shape)
    : Glib::ObjectBase("VelmoraDownloadBar"), kit::KitClassInit(kBarClass), shape_(shape) {
  // The range matches barPercent, which gives whole numbers up to 100. The -1 ends the argument
  // list, and the values must be doubles because the call cannot convert them.
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_MIN, 0.0,
                                 GTK_ACCESSIBLE_PROPERTY_VALUE_MAX, 100.0, -1);
  set_overflow(Gtk::Overflow::HIDDEN);
}

std::optional<int> DownloadBar::spokenValue() const { return barPercent(fraction_); }

void DownloadBar::update(std::optional<double> fraction, const std::string& name) {
  // Name and fraction are compared separately, so a repeated report sends nothing. A new name
  // needs no redraw, since the bar paints no text.
  if (name != name_) {
    name_ = name;
    const std::string label = "Downloading " + name_;
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
  }
  if (fraction == fraction_) return;
  fraction_ = fraction;
  if (const auto percent = spokenValue()) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW,
                                   static_cast<double>(*percent), -1);
  } else {
    // Without the reset the last percentage would still be spoken after the size became unknown.
    gtk_accessible_reset_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW);
  }
  queue_draw();
}

void DownloadBar::follow(kit::Shape shape) {
  shape_ = shape;
  queue_draw();
}

void DownloadBar::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const kit::Size size{static_cast<double>(get_width()), static_cast<double>(get_height())};
  if (size.width <= 0 || size.height <= 0) return;
  const kit::Appearance appearance = kit::appearanceOf(*this);
  const bool rounded = shape_ == kit::Shape::rounded;
  // Half the height makes the ends full half circles: a bar 8 high gets a radius of 4.
  const double radius = rounded ? std::min(size.height / 2, 9999.0) : 0;
  const kit::Rect bounds{0, 0, size.width, size.height};
  auto* raw = snapshot->gobj();
  kit::painting::fill(raw, bounds, radius, kit::Tokens::resolve(kit::ColorToken::raised, appearance));
  const kit::Rect fill = layout::barFill(size, fraction_, kit::deviceScaleOf(*this));
  if (fill.width > 0) {
    // The fill's radius allows for one unit of border above and below: at a height of 8 it is (8 -
    // 2) / 2 = 3, inside the outer 4.
    const double fillRadius = rounded ? std::min((size.height - 2) / 2, 9999.0) : 0;
    kit::painting::fill(raw, fill, fillRadius, kit::Tokens::resolve(kit::ColorToken::ink, appearance));
  }
  // The border is painted last, so neither the background nor the fill covers it.
  kit::painting::stroke(raw, bounds, radius, 1, kit::Tokens::resolve(kit::ColorToken::border, appearance));
}

}  // namespace velmora::downloads
