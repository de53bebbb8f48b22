#pragma once

#include <glib-object.h>

#include <memory>

// Owning pointers for GLib's C handles: one reference of a GObject, a GError, a g_malloc'd string.
namespace velmora::base {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GCharFree {
  void operator()(char* text) const { g_free(text); }
};
using GCharPtr = std::unique_ptr<char, GCharFree>;

}  // namespace velmora::base
