#include "shell/updates/engine/UpdateError.hpp"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <utility>

namespace velmora::updates {

UpdateError UpdateError::engine(UpdateErrorCode code, std::string message) {
  UpdateError error;
  error.domain = Domain::engine;
  error.code = static_cast<int>(code);
  error.message = std::move(message);
  return error;
}

UpdateError UpdateError::engine(UpdateErrorCode code, std::string message, UpdateError cause) {
  UpdateError error = engine(code, std::move(message));
  error.underlying = std::make_shared<const UpdateError>(std::move(cause));
  return error;
}

UpdateError UpdateError::fromGError(const GError& error, GTlsCertificateFlags certificateFlags) {
  UpdateError made;
  const bool network = error.domain == G_IO_ERROR || error.domain == G_RESOLVER_ERROR || error.domain == G_TLS_ERROR ||
                       error.domain == SOUP_SESSION_ERROR;
  made.domain = network ? Domain::network : Domain::other;
  made.code = error.code;
  made.message = error.message != nullptr ? error.message : "";
  made.networkDomain = error.domain;
  made.certificateFlags = certificateFlags;
  return made;
}

bool UpdateError::refusesTheUpdate() const {
  return is(UpdateErrorCode::wrongLength) || is(UpdateErrorCode::badSignature) || is(UpdateErrorCode::unsafeArchive) ||
         is(UpdateErrorCode::notAVelmoraTree) || is(UpdateErrorCode::doesNotStart);
}

namespace {

// Whether a character would change how a log line reads rather than show as itself: a control
// (a line break, an escape sequence), a line or paragraph separator, or an invisible format
// character (a zero-width space, a direction override).
bool changesTheLine(gunichar c) {
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_SURROGATE:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string UpdateError::loggable() const {
  // A message may hold what a feed or an archive put in it: every character that could change how
  // the line reads is written as its code, and the message is cut short.
  constexpr std::size_t longest = 300;
  std::string shown;
  const char* at = message.data();
  const char* end = message.data() + message.size();
  while (at < end) {
    const gunichar c = g_utf8_get_char_validated(at, end - at);
    const bool valid = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2);
    const char* next = valid ? g_utf8_next_char(at) : at + 1;
    std::string piece;
    if (!valid)
      piece = fmt::format("\\x{:02x}", static_cast<unsigned char>(*at));
    else if (c == '\\')
      piece = "\\\\";
    else if (changesTheLine(c))
      piece = fmt::format("\\u{{{:x}}}", c);
    else
      piece.assign(at, next);
    if (shown.size() + piece.size() > longest) break;
    shown += piece;
    at = next;
  }
  if (at < end) shown += "\u2026";
  return shown;
}

}  // namespace velmora::updates
