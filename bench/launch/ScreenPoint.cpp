/*
 * Samples one screen pixel on a background thread and keeps each colour with its time. The
 * constructor starts the thread only if the display opened; `watch` sets the point, and the thread
 * appends to a list that the mutex guards and `samples` copies. The list grows until `watch` or
 * `clear` empties it.
 */
#include "bench/launch/ScreenPoint.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace velmora_bench {

int Rgb::distance(const Rgb& other) const {
  return std::max({std::abs(r - other.r), std::abs(g - other.g), std::abs(b - other.b)});
}

ScreenPoint::ScreenPoint() {
  display_ = XOpenDisplay(nullptr);
  if (display_ != nullptr) thread_ = std::thread([this] { run(); });
}

ScreenPoint::~ScreenPoint() {
  stopping_ = true;
  // The thread must have ended before the connection it reads through is closed.
  if (thread_.joinable()) thread_.join();
  if (display_ != nullptr) XCloseDisplay(display_);
}

void ScreenPoint::watch(int x, int y) {
  std::lock_guard lock(mutex_);
  x_ = x;
  y_ = y;
  samples_.clear();
}

void ScreenPoint::clear() {
  std::lock_guard lock(mutex_);
  samples_.clear();
}

std::vector<ScreenPoint::Sample> ScreenPoint::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

void ScreenPoint::run() {
  const Window root = DefaultRootWindow(display_);
  Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  // The shifts of a true-colour visual's channels.
  auto shiftOf = [](unsigned long mask) {
    int shift = 0;
    // A mask of 0xff0000 has 16 zero bits below it, so the shift is 16; the zero check keeps an
    // empty mask from looping forever.
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return shift;
  };
  const int red = shiftOf(visual->red_mask), green = shiftOf(visual->green_mask), blue = shiftOf(visual->blue_mask);
  while (!stopping_) {
    const int x = x_, y = y_;
    // Both coordinates start at -1, which keeps the thread idle until a point is set.
    if (x >= 0 && y >= 0) {
      XImage* image = XGetImage(display_, root, x, y, 1, 1, AllPlanes, ZPixmap);
      const auto at = Clock::now();
      if (image != nullptr) {
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        const Rgb colour{static_cast<int>((pixel >> red) & 0xff), static_cast<int>((pixel >> green) & 0xff),
                         static_cast<int>((pixel >> blue) & 0xff)};
        std::lock_guard lock(mutex_);
        samples_.push_back({at, colour});
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace velmora_bench
