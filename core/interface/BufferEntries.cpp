// The buffer entries the shell calls directly.
#include <exception>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/ExportFrame.hpp"
#include "core/interface/OwnedBuffer.hpp"

namespace velmora_interface {
extern "C" {

// Copies the shell's bytes into a buffer of the core's own. A failure is reported through status
// and returns a buffer of zeros with a null pointer. Empty input succeeds and gives a pointer that
// is not null.
VELMORA_CORE_API CoreBuffer velmora_core_buffer_from_bytes(ShellBytes bytes, CoreCallStatus* status) {
  using velmora_core::exporting::failWith;
  // Checked before the cast, which would turn a negative length into a huge size.
  if (bytes.len < 0) {
    failWith(status, "velmora_core_buffer_from_bytes: negative length");
    return CoreBuffer{0, 0, nullptr};
  }
  if (bytes.data == nullptr && bytes.len != 0) {
    failWith(status, "velmora_core_buffer_from_bytes: null data with a non-zero length");
    return CoreBuffer{0, 0, nullptr};
  }
  // No exception may cross into the caller through this C interface, so each one ends here as a
  // status.
  try {
    return velmora_core::exporting::makeBuffer(
        std::span<const std::uint8_t>(bytes.data, static_cast<std::size_t>(bytes.len)));
  } catch (...) {
    failWith(status, "velmora_core_buffer_from_bytes: out of memory");
    return CoreBuffer{0, 0, nullptr};
  }
}

VELMORA_CORE_API CoreBuffer velmora_core_buffer_alloc(std::int32_t len, CoreCallStatus* status) {
  using velmora_core::exporting::failWith;
  if (len < 0) {
    failWith(status, "velmora_core_buffer_alloc: negative length");
    return CoreBuffer{0, 0, nullptr};
  }
  try {
    velmora_core::exporting::OwnedBuffer buffer;
    buffer.resize(static_cast<std::size_t>(len));
    // Hands the memory to the caller, who returns it through velmora_core_buffer_free.
    return buffer.handOut();
  } catch (...) {
    failWith(status, "velmora_core_buffer_alloc: out of memory");
    return CoreBuffer{0, 0, nullptr};
  }
}

VELMORA_CORE_API void velmora_core_buffer_free(CoreBuffer buffer, CoreCallStatus* status) {
  // A buffer whose fields contradict each other is reported and left unreleased. The zero buffer
  // of a failed call passes this check, and releasing it does nothing.
  const auto fault = velmora_core::exporting::bufferFault(buffer);
  if (!fault.empty()) {
    velmora_core::exporting::failWith(status, std::string("velmora_core_buffer_free: ") + std::string(fault));
    return;
  }
  velmora_core::exporting::releaseBuffer(buffer);
}

}  // extern "C"
}  // namespace velmora_interface
