#pragma once

#include <fmt/core.h>
#include <glib.h>

#include <string>

#include "shell/base/Log.hpp"

namespace velmora::log {

// A GError as a log line's argument: its domain and code in the open, its message private. GLib's
// messages name the files, folders and addresses they failed on ("Failed to rename file “…”"), so
// the message prints "<private>" as every other private argument does.
struct LoggedError {
  std::string domain;
  int code = 0;
  std::string message;
};

// The error's parts; none for no error, which prints "unknown error".
LoggedError loggedError(const GError* error);

}  // namespace velmora::log

// "g-file-error-quark 1: <private>", the message in place of "<private>" where private arguments show;
// "unknown error" without an error.
template <>
struct fmt::formatter<velmora::log::LoggedError> {
  constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
  template <class Context>
  auto format(const velmora::log::LoggedError& error, Context& ctx) const {
    if (error.domain.empty()) return fmt::format_to(ctx.out(), "unknown error");
    return fmt::format_to(ctx.out(), "{} {}: {}", error.domain, error.code, velmora::log::secret(error.message));
  }
};
