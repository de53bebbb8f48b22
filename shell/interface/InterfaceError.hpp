#pragma once

#include <string>
#include <variant>

namespace velmora {

// Faults of the interface between the shell and the core itself. Never crosses the boundary.
class InterfaceError {
 public:
  enum class Kind {
    bufferOverflow,
    incompleteData,
    unexpectedOptionalTag,
    unexpectedEnumCase,
    unexpectedNullPointer,
    unexpectedCoreCallStatusCode,
    unexpectedCoreCallError,
    unexpectedStaleHandle,
    corePanic,
  };

  explicit InterfaceError(Kind kind) : kind_(kind) {}
  static InterfaceError corePanic(std::string message) {
    InterfaceError e(Kind::corePanic);
    e.message_ = std::move(message);
    return e;
  }

  Kind kind() const { return kind_; }
  std::string errorDescription() const;

  friend bool operator==(const InterfaceError&, const InterfaceError&) = default;

 private:
  Kind kind_;
  std::string message_;
};

// What a wrapper of an operation with a declared error gives back when the call fails: the
// operation's own error, or a fault of the interface.
template <class E>
using CallError = std::variant<E, InterfaceError>;

}  // namespace velmora
