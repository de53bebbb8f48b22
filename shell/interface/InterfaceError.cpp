/*
 * Gives the text for a kind of interface error: a fixed sentence, or for corePanic the stored
 * message.
 */
#include "shell/interface/InterfaceError.hpp"

namespace velmora {

std::string InterfaceError::errorDescription() const {
  switch (kind_) {
    case Kind::bufferOverflow:
      return "Reading the requested value would read past the end of the buffer";
    case Kind::incompleteData:
      return "The buffer still has data after lifting its containing value";
    case Kind::unexpectedOptionalTag:
      return "Unexpected optional tag; should be 0 or 1";
    case Kind::unexpectedEnumCase:
      return "Raw enum value doesn't match any cases";
    case Kind::unexpectedNullPointer:
      return "Raw pointer value was null";
    case Kind::unexpectedCoreCallStatusCode:
      return "Unexpected CoreCallStatus code";
    case Kind::unexpectedCoreCallError:
      return "CALL_ERROR but no errorClass specified";
    case Kind::unexpectedStaleHandle:
      return "The object in the handle map has been dropped already";
    // May be empty: the fallback text for a core without a message is chosen in checkCallStatus,
    // not here.
    case Kind::corePanic:
      return message_;
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new kind has no text.
  return {};
}

}  // namespace velmora
