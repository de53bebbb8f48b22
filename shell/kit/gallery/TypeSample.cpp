/*
 * Measures and draws one string through a TextLine, built anew in each call from the same text,
 * style, weight and digits, so the size asked for fits the line drawn. The colour token is
 * resolved only when drawing, so a change of appearance needs no more than a redraw.
 */
#include "shell/kit/gallery/TypeSample.hpp"

#include <gtkmm/snapshot.h>

#include <cmath>

#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit::gallery {

TypeSample::TypeSample(std::string text, TypeStyle style, ColorToken color, TextLine::Digits digits)
    : text_(std::move(text)), style_(style), color_(color), digits_(digits) {
  watchAppearance(*this, [this] { queue_draw(); });
}

void TypeSample::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  const TextLine line(const_cast<TypeSample&>(*this), text_, style_, style_.weight, digits_);
  minimum = natural =
      static_cast<int>(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? line.width() : line.height()));
  minimumBaseline = naturalBaseline = -1;
}

void TypeSample::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const TextLine line(*this, text_, style_, style_.weight, digits_);
  line.draw(snapshot->gobj(), 0, 0, Tokens::resolve(color_, appearanceOf(*this)));
}

}  // namespace velmora::kit::gallery
