/*
 * Makes and releases buffers through the core's own entries, so memory that crosses the interface
 * is allocated and freed on one side. The entries report through a zeroed status, and a non-zero
 * code stops the program instead of reaching the caller. Lengths cross as signed 32-bit numbers,
 * which is why sizes are checked before they are narrowed.
 */
#include "shell/interface/CoreBuffers.hpp"

#include <limits>

#include "interface/wire/Utf8.hpp"
#include "shell/interface/CoreInterfaceCheck.hpp"
#include "shell/interface/FatalStop.hpp"

namespace velmora {

namespace vi = velmora_interface;

namespace {
[[noreturn]] void stopOnStatus(const char* what, CoreCallStatus& status) {
  std::string message = what;
  // Only code 2 is read as carrying text; with another code the message is the fixed prefix alone.
  if (status.code == 2) {
    auto text = coreBufferBytes(status.errorBuf);
    message += ": ";
    message += vi::utf8::lenient(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  }
  fatalStop(message);
}
}  // namespace

CoreBuffer coreBufferFrom(std::span<const std::uint8_t> bytes) {
  ensureCoreInterface();
  // 2147483647 bytes still pass; one more would not fit the std::int32_t length.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    fatalStop("a value is too large to pass to the core");
  }
  CoreCallStatus status{};
  CoreBuffer buffer =
      vi::velmora_core_buffer_from_bytes(ShellBytes{static_cast<std::int32_t>(bytes.size()), bytes.data()}, &status);
  if (status.code != 0) stopOnStatus("the core could not make a buffer", status);
  return buffer;
}

CoreBuffer newCoreBuffer(std::size_t size) {
  ensureCoreInterface();
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    fatalStop("a value is too large to pass to the core");
  }
  CoreCallStatus status{};
  CoreBuffer buffer = vi::velmora_core_buffer_alloc(static_cast<std::int32_t>(size), &status);
  if (status.code != 0) stopOnStatus("the core could not make a buffer", status);
  return buffer;
}

// The length comes from the view, so zero bytes inside the text are kept and no terminator is
// needed.
CoreBuffer coreBufferFrom(std::string_view text) {
  return coreBufferFrom(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void releaseCoreBuffer(const CoreBuffer& buffer) {
  ensureCoreInterface();
  CoreCallStatus status{};
  vi::velmora_core_buffer_free(buffer, &status);
  if (status.code != 0) stopOnStatus("the core could not release a buffer", status);
}

}  // namespace velmora
