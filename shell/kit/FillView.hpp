#pragma once

#include <gtkmm/widget.h>

#include <optional>

#include "shell/kit/ChildRelease.hpp"
#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {

// The filled background of panels, cards, rows, tiles and bars: a token fill, a corner radius, the
// corners it rounds, an optional 1-point outline and an optional shadow token, in the current
// appearance. It may hold one child, laid over the whole fill. Its owner restyles it for a new shape.
// The child is the view's once set: it is given up when GTK disposes the view or when the C++ object
// goes, whichever comes first, and a managed child goes with it.
class FillView : private KitClassInit, public Gtk::Widget {
 public:
  explicit FillView(ColorToken fill);

  // The fields; an owner sets them and then calls `queue_draw`.
  ColorToken fill;
  double cornerRadius = 0;
  painting::Corners maskedCorners;
  std::optional<ColorToken> outline;

  // The shadow; none means no shadow. Owners that set it call `applyShadows`.
  const Tokens::ShadowToken* shadowToken = nullptr;
  // Draws the shadow of `shadowToken` (its light or dark layers follow the appearance by themselves).
  void applyShadows();
  // The floating-panel look: the token's radius, the large shadow and a `line` outline when rounded;
  // radius 0, no shadow and a `border` outline when flat.
  void stylePanel(Shape shape, Tokens::Radius radius);

  // The shadows drawn now, main one first.
  std::vector<ShadowPlacement> shadows() const;

  // Replaces the child (a managed one given up goes).
  void setChild(Gtk::Widget& child);
  Gtk::Widget* child() { return get_first_child(); }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  // What GTK lists as the view's children, never a pointer kept aside that could outlive its widget.
  ChildRelease release_{*this};
};

}  // namespace velmora::kit
