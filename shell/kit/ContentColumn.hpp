#pragma once

namespace velmora::kit {

// The centred column a page's or a list's content keeps to (the history page, the connections list):
// its left edge and its width, both on device pixels.
struct ContentColumn {
  double left = 0;
  double width = 0;
  bool operator==(const ContentColumn&) const = default;
};

// A column `column` points wide centred in `width`: the margin left of it and its width, each
// rounded down to device pixels.
ContentColumn centredColumn(double width, double column, double scale);

}  // namespace velmora::kit
