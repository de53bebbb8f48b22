#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/storage/Uuid.hpp"

namespace velmora {

// Whose website logins a Nest uses: the shared ones, or a separate group with a website data store
// of its own named by the group's identifier.
class LoginGroup {
 public:
  static LoginGroup shared() { return LoginGroup(std::nullopt); }
  static LoginGroup separate(Uuid id) { return LoginGroup(id); }

  bool isShared() const { return !separate_; }
  // The separate group's identifier; nothing for the shared group.
  const std::optional<Uuid>& separateId() const { return separate_; }

  friend bool operator==(const LoginGroup&, const LoginGroup&) = default;

 private:
  explicit LoginGroup(std::optional<Uuid> separate) : separate_(separate) {}
  std::optional<Uuid> separate_;
};

}  // namespace velmora

// Hashing agrees with equality: the case first, then a separate group's identifier.
template <>
struct std::hash<velmora::LoginGroup> {
  std::size_t operator()(const velmora::LoginGroup& group) const noexcept {
    if (group.isShared()) return 0x5a5a5a5a;
    return std::hash<std::string>{}(group.separateId()->text());
  }
};
