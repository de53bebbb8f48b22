#include "shell/kit/SceneView.hpp"

#include <gtkmm/snapshot.h>

#include "shell/kit/MarkImage.hpp"
#include "shell/kit/ScenePlacement.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {

SceneView::SceneView() : Glib::ObjectBase("VelmoraSceneView") {
  set_can_target(false);
  set_can_focus(false);
  set_focusable(false);
  set_overflow(Gtk::Overflow::HIDDEN);
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
  watchAppearance(*this, [this] { queue_draw(); });
}

SceneView::~SceneView() = default;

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
      graphene_rect_t clip =
          GRAPHENE_RECT_INIT(0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height));
      cairo_t* cairo = gtk_snapshot_append_cairo(raw, &clip);
      for (const auto& shape : art->shapes) {
        const Gdk::RGBA color = shape.fill(look);
        SceneArt::appendPath(cairo, shape.path, fit->sx, fit->sy, fit->tx, fit->ty);
        cairo_set_source_rgba(cairo, color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
        cairo_fill(cairo);
      }
      cairo_destroy(cairo);
    }
  }
  if (bounds.width > 0 && bounds.height > 0) MarkImage::named("SceneVelmora").draw(raw, scene::birdFrame(bounds));
}

}  // namespace velmora::kit
