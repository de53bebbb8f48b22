#pragma once

#include <string>

#include "interface/types/PageRecords.hpp"

// The zoom ladder of a page. A level that is not finite is read as actual size, so a bad stored
// level never reaches the page or a conversion.
namespace velmora_core::page_view {

// The next ladder level in the direction, or the level itself at the end of the ladder.
double zoom_step(double level, velmora_interface::ZoomDirection direction);

// Whether zooming in the direction changes anything.
bool can_zoom(double level, bool magnified, velmora_interface::ZoomDirection direction);

// "Actual size" or "Zoom 115%".
std::string zoom_words(double level);

}  // namespace velmora_core::page_view
