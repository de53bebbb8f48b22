/*
 * Handles the database key as text on its way to and from the keyring. `read` and `save` share one
 * keyring and cancellable; `make` is static and touches neither, so a new key lasts only once
 * `save` succeeds.
 */
#include "shell/storage/StorageKey.hpp"

#include <glib.h>
#include <string.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace velmora {

std::expected<std::optional<SecretText>, KeyringError> StorageKey::read() {
  auto found = keyring_.find(cancellable_);
  if (!found) return std::unexpected(found.error());
  // A missing item is a success without a value, which callers can tell apart from a keyring
  // failure.
  if (!*found) return std::optional<SecretText>{};
  std::string_view data = (*found)->view();
  if (!g_utf8_validate_len(data.data(), data.size(), nullptr)) return std::unexpected(KeyringError::decode());
  return std::optional<SecretText>(std::move(**found));
}

std::expected<SecretText, KeyringError> StorageKey::make() {
  std::array<std::uint8_t, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom may be interrupted or return fewer bytes than asked, so each pass continues at
    // `filled`.
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      explicit_bzero(bytes.data(), bytes.size());
      return std::unexpected(KeyringError{code, g_strerror(code)});
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::array<char, 64> text{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // High half first: a byte 0xa7 at index 1 puts 'a' in text[2] and '7' in text[3].
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0xf];
  }
  SecretText key(std::string_view(text.data(), text.size()));
  // `key` holds its own copy, so both plain buffers are wiped before they go.
  explicit_bzero(bytes.data(), bytes.size());
  explicit_bzero(text.data(), text.size());
  return key;
}

std::expected<void, KeyringError> StorageKey::save(const SecretText& key) {
  auto found = keyring_.find(cancellable_);
  if (!found) return std::unexpected(found.error());
  if (*found) return std::unexpected(KeyringError::duplicate());
  return keyring_.add(key.view(), cancellable_);
}

}  // namespace velmora
