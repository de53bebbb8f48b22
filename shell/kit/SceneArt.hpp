#pragma once

#include <gdkmm/rgba.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/kit/Appearance.hpp"
#include "shell/kit/ControlGeometry.hpp"

// Vector art drawn in code: the scene under an empty page area and the memory meter's treeline. Each
// kind is a pair of SVG files (light and dark) in a narrow subset of SVG — one view box and paths of
// straight lines, each with a solid fill — read by a reader of our own. The two files must draw the
// same shapes; only their fills differ. Nothing here keeps state: callers keep what `load` answers.
namespace velmora::kit::SceneArt {

enum class Kind { scene, treeline };

// One step of a path in view-box units.
struct PathStep {
  enum class Op { move, line, close };
  Op op = Op::move;
  double x = 0;
  double y = 0;
  bool operator==(const PathStep&) const = default;
};
using Path = std::vector<PathStep>;

// One parsed file.
struct Drawing {
  struct Shape {
    Path path;
    std::uint32_t fill = 0;  // 0x00RRGGBB
    bool operator==(const Shape&) const = default;
  };
  Rect viewBox;
  std::vector<Shape> shapes;
  bool operator==(const Drawing&) const = default;
};

// A shape as callers draw it: the light file's path and a fill for each appearance.
struct Shape {
  Path path;
  std::uint32_t darkFill = 0;
  std::uint32_t lightFill = 0;
  Gdk::RGBA fill(Appearance appearance) const;
};

struct Art {
  Rect viewBox;
  std::vector<Shape> shapes;
};

// Reads a file of the application's resources by its path below the resource root ("art/…");
// nothing when it is not there.
using Bundle = std::function<std::optional<std::string>(const std::string& path)>;
// The application's compiled resources.
Bundle applicationBundle();

// The pair of a kind, paired; nothing (logged once per call) when either file is missing or does
// not parse, or the two do not draw the same shapes.
std::optional<Art> load(Kind kind, const Bundle& bundle);

// The steps of `load`, each a plain function.
std::optional<Drawing> readDrawing(Kind kind, std::string_view variant, const Bundle& bundle);
std::optional<Drawing> parse(std::string_view text);
std::optional<Rect> parseViewBox(std::string_view text);
std::optional<Path> parsePath(std::string_view text);
std::optional<std::vector<Shape>> pair(const Drawing& light, const Drawing& dark);
Gdk::RGBA fillColor(Appearance appearance, std::uint32_t darkFill, std::uint32_t lightFill);

// Appends the path to a Cairo context, through the affine map x' = x × sx + tx, y' = y × sy + ty.
void appendPath(cairo_t* cairo, const Path& path, double sx, double sy, double tx, double ty);

}  // namespace velmora::kit::SceneArt

namespace velmora::kit {

// The dark colour in the dark appearance, the light one otherwise.
Gdk::RGBA resolvedColor(Appearance appearance, const Gdk::RGBA& dark, const Gdk::RGBA& light);

}  // namespace velmora::kit
