/*
 * Copies a GError's parts into strings, so the log argument can outlive the error.
 */
#include "shell/base/LoggedError.hpp"

namespace velmora::log {

LoggedError loggedError(const GError* error) {
  if (error == nullptr) return LoggedError{};
  return LoggedError{g_quark_to_string(error->domain), error->code, error->message != nullptr ? error->message : ""};
}

}  // namespace velmora::log
