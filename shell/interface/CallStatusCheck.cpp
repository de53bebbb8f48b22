/*
 * Reads decoding failures as interface errors and lifts plain text out of buffers received from
 * the core.
 */
#include "shell/interface/CallStatusCheck.hpp"

#include "interface/wire/Utf8.hpp"

namespace velmora {

InterfaceError interfaceErrorOf(const vi::DecodeError& error) {
  using Kind = vi::DecodeError::Kind;
  switch (error.kind) {
    case Kind::notEnoughBytes:
      return InterfaceError(InterfaceError::Kind::bufferOverflow);
    case Kind::leftOver:
      return InterfaceError(InterfaceError::Kind::incompleteData);
    case Kind::badOptionalTag:
      return InterfaceError(InterfaceError::Kind::unexpectedOptionalTag);
    case Kind::badEnumIndex:
      return InterfaceError(InterfaceError::Kind::unexpectedEnumCase);
    case Kind::negativeCount:
      fatalStop("the core sent a negative length or count");
    // These two kinds leave the switch and reach the fatal stop below, as do values outside the
    // enumeration; they have no interface error to map to.
    case Kind::badBoolean:
    case Kind::badUtf8:
      break;
  }
  fatalStop("the shell read a value in the core's strict mode");
}

std::string liftText(const CoreBuffer& buffer) {
  std::string text;
  if (buffer.data != nullptr) {
    auto bytes = coreBufferBytes(buffer);
    text = vi::utf8::lenient(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // A buffer without data is released too. By now text holds its own copy, so the bytes may go.
  releaseCoreBuffer(buffer);
  return text;
}

}  // namespace velmora
