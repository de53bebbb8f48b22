/*
 * Computes the placeholder's outline as plain geometry: four straight sides shortened by the
 * corner radius, then a short arc in each rounded corner. It draws nothing and keeps no state.
 */
#include "shell/sidebar/OutlinePath.hpp"

#include <algorithm>
#include <numbers>

namespace velmora::sidebar {

std::vector<OutlinePiece> outlinePath(kit::Rect rect, double radius, double firstDash) {
  const double minX = rect.x;
  const double minY = rect.y;
  const double maxX = rect.x + rect.width;
  const double maxY = rect.y + rect.height;
  const double r = std::max(0.0, std::min(rect.height / 2, std::min(rect.width / 2, radius)));
  const auto line = [](Point from, Point to) { return OutlinePiece{OutlinePiece::Kind::line, from, to}; };
  std::vector<OutlinePiece> pieces{
      line({minX + r, minY}, {maxX - r, minY}),
      line({maxX, minY + r}, {maxX, maxY - r}),
      line({maxX - r, maxY}, {minX + r, maxY}),
      line({minX, maxY - r}, {minX, minY + r}),
  };
  if (r > 0) {
    constexpr double pi = std::numbers::pi;
    // An arc's length is its angle times r, so radius 8 and dash 3 give 0.375 radians. At radius 1
    // the dash would need 3 radians and is cut to the quarter turn.
    const double a = std::min(firstDash / r, pi / 2);
    // With y growing downwards, -π/4 points to the top right and the angles go on clockwise.
    const std::pair<Point, double> corners[] = {
        {{maxX - r, minY + r}, -pi / 4},
        {{maxX - r, maxY - r}, pi / 4},
        {{minX + r, maxY - r}, 3 * pi / 4},
        {{minX + r, minY + r}, 5 * pi / 4},
    };
    for (const auto& [centre, angle] : corners) {
      OutlinePiece arc;
      arc.kind = OutlinePiece::Kind::arc;
      arc.centre = centre;
      arc.radius = r;
      arc.startAngle = angle - a / 2;
      arc.endAngle = angle + a / 2;
      pieces.push_back(arc);
    }
  }
  return pieces;
}

}  // namespace velmora::sidebar
