#include "shell/updates/engine/UpdateError.hpp"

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
         is(UpdateErrorCode::notAVelmoraTree);
}

std::string UpdateError::loggable() const {
  constexpr std::size_t longest = 300;
  if (message.size() <= longest) return message;
  // Cut at a character's start, so the line stays valid UTF-8.
  std::size_t end = longest;
  while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) --end;
  return message.substr(0, end) + "\u2026";
}

}  // namespace velmora::updates
