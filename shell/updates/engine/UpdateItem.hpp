#pragma once

#include <cstdint>
#include <string>

namespace velmora::updates {

// One version the update feed offers: what the user reads, what the engine compares, and the
// archive with its length and signature.
struct UpdateItem {
  // The build version, dotted decimal numbers ("0.2.0"); compared to tell newer from older.
  std::string buildVersion;
  // The version as the user reads it.
  std::string displayVersion;
  // The archive's https address.
  std::string archiveUrl;
  // The archive's length in bytes as the feed declares it.
  std::uint64_t length = 0;
  // The Ed25519 signature, 64 bytes, as the feed carries it (base64 decoded).
  std::string signature;

  friend bool operator==(const UpdateItem&, const UpdateItem&) = default;
};

}  // namespace velmora::updates
