#pragma once

#include <gtkmm/widget.h>

#include <optional>

#include "shell/kit/SceneArt.hpp"
#include "shell/kit/SceneArtPicture.hpp"

namespace velmora::kit {

// The scene drawn along the bottom of a page area that shows no page: the scene art, covering the
// view and resting on its bottom edge, with the small bird in front. Decoration only: it takes no
// clicks, no focus and has no accessible role; it redraws for light and dark and for the scale.
class SceneView : public Gtk::Widget {
 public:
  SceneView();
  ~SceneView() override;

  // The scene art, read once per run on first use; it may be absent (then only the bird shows).
  static const std::optional<SceneArt::Art>& sceneArt();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  SceneArtPicture picture_;
};

}  // namespace velmora::kit
