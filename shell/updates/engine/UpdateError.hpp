#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

namespace velmora::updates {

// The update engine's own error codes. The numbers are the engine's contract with the updater,
// which tells some of them apart at the end of a cycle.
enum class UpdateErrorCode : int {
  feedUnreadable = 1000,   // the feed is not a feed the engine understands
  noUpdate = 1001,         // the cycle found nothing newer
  feedUnavailable = 1002,  // the feed could not be fetched
  readOnlyPlace = 1003,    // the program's folder cannot be written
  notInstalled = 1005,     // the program does not run from a per-user installation
  noKey = 1006,            // this build has no key to check updates with
  downloadFailed = 2001,   // the archive could not be fetched
  wrongLength = 3001,      // the archive is not as long as the feed says
  badSignature = 3002,     // the signature does not hold for this archive, version, address and length
  unsafeArchive = 3003,    // the archive holds an entry that could leave its folder or is not a plain file
  notAVelmoraTree = 3004,  // the archive unpacked, but holds no program
  doesNotStart = 3005,     // the new version's program does not start and answer its version
  installFailed = 4001,    // the new version could not be put in place
  noRoom = 4002,           // the disk has no room for the update
  placeTaken = 4003,       // something that is no version folder has the new version's name
  cancelled = 4007,        // the user stopped the download
  installLater = 4008,     // the update waits to be installed
};

// An error as the update engine reports it: one of its own, a network error (a GError of GIO,
// its resolver, TLS or libsoup, with the certificate's problems when there were any), or another
// error; an error may carry the error that caused it.
struct UpdateError {
  enum class Domain : std::uint8_t { engine, network, other };

  Domain domain = Domain::other;
  int code = 0;
  std::string message;
  // For a network error: the GError's domain and the peer certificate's problems.
  GQuark networkDomain = 0;
  GTlsCertificateFlags certificateFlags = static_cast<GTlsCertificateFlags>(0);
  std::shared_ptr<const UpdateError> underlying;

  static UpdateError engine(UpdateErrorCode code, std::string message);
  static UpdateError engine(UpdateErrorCode code, std::string message, UpdateError cause);
  // A GError from the network stack (GIO, the resolver, TLS, libsoup) is a network error; any
  // other is of the `other` domain.
  static UpdateError fromGError(const GError& error,
                                GTlsCertificateFlags certificateFlags = static_cast<GTlsCertificateFlags>(0));

  bool is(UpdateErrorCode value) const { return domain == Domain::engine && code == static_cast<int>(value); }
  // The refusals of a downloaded update: wrong length, bad signature, unsafe or empty archive, a
  // program that doesn't start.
  bool refusesTheUpdate() const;
  // The message as the log takes it: what a feed or an archive put in it is cut short.
  std::string loggable() const;
};

}  // namespace velmora::updates
