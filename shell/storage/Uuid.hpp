#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// A 128-bit identifier, read from and written in the canonical 8-4-4-4-12 hexadecimal form.
class Uuid {
 public:
  // The canonical form with hex digits of either case; anything else gives nothing.
  static std::optional<Uuid> parse(std::string_view text);

  // The canonical form in upper case, as the store makes its identifiers.
  std::string text() const;

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace velmora
