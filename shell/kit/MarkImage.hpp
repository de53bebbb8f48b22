#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "shell/kit/ControlGeometry.hpp"

typedef struct _RsvgHandle RsvgHandle;

namespace velmora::kit {

// One of the application's mark images ("VelmoraMark", "SceneVelmora"), read from the resource bundle
// once and drawn fitted into a rectangle with its proportions kept. A missing image draws nothing.
class MarkImage {
 public:
  static const MarkImage& named(std::string_view name);

  bool exists() const { return handle_ != nullptr; }
  void draw(GtkSnapshot* snapshot, const kit::Rect& rect) const;

 private:
  explicit MarkImage(std::string_view name);
  RsvgHandle* handle_ = nullptr;
  // The image drawn once per size at the origin; a frame that moves it only places the same drawing
  // again. Kept for the run with the image, a few sizes each.
  mutable std::map<std::pair<double, double>, GskRenderNode*> drawings_;
};

}  // namespace velmora::kit
