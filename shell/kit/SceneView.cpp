/*
 * Paints a decorative widget from its current size and appearance: the art is fitted to the
 * bounds, coloured shape by shape and passed to the cached picture, then the bird goes on top. An
 * appearance change only queues a redraw; the new colours then make the picture draw fresh pixels.
 */
#include "shell/kit/SceneView.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/MarkImage.hpp"
#include "shell/kit/ScenePlacement.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {

SceneView::SceneView() : Glib::ObjectBase("VelmoraSceneView") {
  set_can_target(false);
  set_can_focus(false);
  set_focusable(false);
  // Keeps the bird inside the view: at width 50 its frame starts at 50 − 4.5 − 80 = −34.5.
  set_overflow(Gtk::Overflow::HIDDEN);
  kit::hideFromAccessibility(*this);
  watchAppearance(*this, [this] { queue_draw(); });
}

SceneView::~SceneView() = default;

// An absent result is kept too, so a failed load is not repeated on later frames.
const std::optional<SceneArt::Art>& SceneView::sceneArt() {
  // Kept for the whole run, as the resources are.
  static const auto* art =
      new std::optional<SceneArt::Art>(SceneArt::load(SceneArt::Kind::scene, SceneArt::applicationBundle()));
  return *art;
}

void SceneView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Size bounds{static_cast<double>(get_width()), static_cast<double>(get_height())};
  auto* raw = snapshot->gobj();
  const Appearance look = appearanceOf(*this);
  if (const auto& art = sceneArt()) {
    if (const auto fit = scene::artFit(art->viewBox, bounds)) {
      std::vector<Gdk::RGBA> colors;
      colors.reserve(art->shapes.size());
      for (const auto& shape : art->shapes) colors.push_back(shape.fill(look));
      picture_.append(raw, *art, {{0, 0, bounds.width, bounds.height}, fit->sx, fit->sy, fit->tx, fit->ty}, colors,
                      deviceScaleOf(*this));
    }
  }
  if (bounds.width > 0 && bounds.height > 0) MarkImage::named("SceneVelmora").draw(raw, scene::birdFrame(bounds));
}

}  // namespace velmora::kit
