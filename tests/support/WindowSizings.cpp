/*
 * Adds one to a counter at each size computation of a surface.
 */
#include "tests/support/WindowSizings.hpp"

#include <utility>

namespace velmora::testsupport {

WindowSizings::WindowSizings(Glib::RefPtr<Gdk::Surface> surface) : surface_(std::move(surface)) {
  // Swapped, so that the handler receives `&count_` as its first argument.
  handler_ =
      g_signal_connect_swapped(surface_->gobj(), "compute-size", G_CALLBACK(+[](int* count) { ++*count; }), &count_);
}

WindowSizings::~WindowSizings() { g_signal_handler_disconnect(surface_->gobj(), handler_); }

}  // namespace velmora::testsupport
