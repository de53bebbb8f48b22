#pragma once

#include <expected>
#include <optional>
#include <string>
#include <type_traits>

#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"
#include "shell/interface/CoreBuffers.hpp"
#include "shell/interface/FatalStop.hpp"
#include "shell/interface/InterfaceError.hpp"

namespace velmora {

namespace vi = velmora_interface;

// The shell's reading of a decoding failure. A negative count is never sent by a correct core
// and stops the program.
InterfaceError interfaceErrorOf(const vi::DecodeError& error);

// Lifts one value from a whole received buffer and releases the buffer.
template <class T>
std::expected<T, InterfaceError> liftBuffer(const CoreBuffer& buffer) {
  if (buffer.data == nullptr) fatalStop("the core returned a buffer without data");
  auto value = vi::decode<T>(coreBufferBytes(buffer), vi::ReadMode::shell);
  releaseCoreBuffer(buffer);
  if (!value) return std::unexpected(interfaceErrorOf(value.error()));
  return std::move(*value);
}

// A string result of an operation itself: the buffer's bytes, decoded leniently.
std::string liftText(const CoreBuffer& buffer);

// Turns a finished call's status into the declared error, an interface error, or nothing when
// the call succeeded. E is NoError for operations that declare no error.
template <class E>
std::optional<CallError<E>> checkCallStatus(CoreCallStatus& status) {
  switch (status.code) {
    case 0:
      return std::nullopt;
    case 1:
      if constexpr (std::is_same_v<E, vi::NoError>) {
        releaseCoreBuffer(status.errorBuf);
        return CallError<E>{InterfaceError(InterfaceError::Kind::unexpectedCoreCallError)};
      } else {
        auto error = liftBuffer<E>(status.errorBuf);
        if (!error) return CallError<E>{error.error()};
        return CallError<E>{std::move(*error)};
      }
    case 2: {
      std::string message = status.errorBuf.len > 0 ? liftText(status.errorBuf) : std::string();
      if (status.errorBuf.len == 0) {
        releaseCoreBuffer(status.errorBuf);
        message = "The core failed unexpectedly";
      }
      return CallError<E>{InterfaceError::corePanic(std::move(message))};
    }
    case 3:
      fatalStop("Cancellation not supported yet");
    default:
      // The error buffer of an undefined code is neither read nor released.
      return CallError<E>{InterfaceError(InterfaceError::Kind::unexpectedCoreCallStatusCode)};
  }
}

// The description of a call error, for the fatal stops of operations without a declared error.
template <class E>
std::string describeCallError(const CallError<E>& error) {
  if (const auto* interface = std::get_if<InterfaceError>(&error)) return interface->errorDescription();
  return "the core reported an error that the operation does not declare";
}

}  // namespace velmora
