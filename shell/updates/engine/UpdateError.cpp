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

}  // namespace velmora::updates
