#pragma once

#include <gdk/gdk.h>
#include <gdkmm/rgba.h>
#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/SceneArt.hpp"

namespace velmora::kit {

// Scene art drawn once into pixels and kept: every later frame at the same frame, map, colours and
// scale only places the same texture again, so a frame drawn for something else beside the art (a
// moving fill, a hover) fills no paths and the renderer can reuse the texture it already uploaded.
// Pixels are drawn on the device-pixel grid that covers the frame and clipped to the frame, as the
// paths drawn straight into the frame would land.
class SceneArtPicture {
 public:
  // The map from the art's view box into widget units: x' = x × sx + tx, y' = y × sy + ty.
  struct Placement {
    Rect frame;
    double sx = 1, sy = 1, tx = 0, ty = 0;
    bool operator==(const Placement&) const = default;
  };

  SceneArtPicture();
  ~SceneArtPicture();
  SceneArtPicture(const SceneArtPicture&) = delete;
  SceneArtPicture& operator=(const SceneArtPicture&) = delete;

  // Appends the art's shapes, each filled with its colour in `colors` (one per shape, in order).
  void append(GtkSnapshot* snapshot, const SceneArt::Art& art, const Placement& placement,
              const std::vector<Gdk::RGBA>& colors, double scale);

  // How many times pixels were drawn; a frame that reused them adds nothing.
  int draws() const { return draws_; }

 private:
  struct Key {
    Placement placement;
    std::vector<Gdk::RGBA> colors;
    double scale = 1;
    const SceneArt::Art* art = nullptr;
    bool operator==(const Key&) const = default;
  };
  void draw(const SceneArt::Art& art, const Key& key);

  std::optional<Key> key_;
  GdkTexture* texture_ = nullptr;
  graphene_rect_t bounds_{};
  int draws_ = 0;
};

}  // namespace velmora::kit
