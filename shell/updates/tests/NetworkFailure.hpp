#pragma once

#include <gio/gio.h>

#include "shell/updates/engine/UpdateError.hpp"

namespace velmora::updates::testing {

// An update error made from a GLib error of the domain and code, as a failed download gives it.
inline UpdateError network(GQuark domain, int code, GTlsCertificateFlags flags = static_cast<GTlsCertificateFlags>(0)) {
  GError* error = g_error_new_literal(domain, code, "failure");
  UpdateError made = UpdateError::fromGError(*error, flags);
  g_error_free(error);
  return made;
}

}  // namespace velmora::updates::testing
