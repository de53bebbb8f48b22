/*
 * Centres a column by flooring its margin and width separately; a column wider than `width` gets a
 * negative left edge.
 */
#include "shell/kit/ContentColumn.hpp"

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::kit {

ContentColumn centredColumn(double width, double column, double scale) {
  return {floorToPixels((width - column) / 2, scale), floorToPixels(column, scale)};
}

}  // namespace velmora::kit
