/*
 * Builds a keyring error's log text: status -25308 without a message gives "keyring error -25308
 * (unknown)".
 */
#include "shell/storage/KeyringError.hpp"

#include <fmt/core.h>

namespace velmora {

std::string KeyringError::text() const {
  return fmt::format("keyring error {} ({})", status, message.empty() ? std::string("unknown") : message);
}

}  // namespace velmora
