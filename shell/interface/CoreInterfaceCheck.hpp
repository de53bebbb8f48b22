#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace velmora {

enum class CoreCompatibility { compatible, versionDiffers, checksumDiffers };

// The start-up check's view of a core: its interface version and its checksum entries, by their
// index in the shell's list. Tests point it at a core other than the linked one.
struct CoreProbe {
  std::function<std::uint32_t()> interfaceVersion;
  std::function<std::uint16_t(std::size_t index)> checksum;
};

// Compares the version, then every checksum in order, stopping at the first difference.
CoreCompatibility checkCoreInterface(const CoreProbe& probe);

// Runs the check once, however many threads arrive at the same time, and stops the program when
// the core is incompatible. After the first run it costs one atomic load.
class CoreInterfaceGuard {
 public:
  explicit CoreInterfaceGuard(CoreProbe probe) : probe_(std::move(probe)) {}

  void ensure() {
    if (compatible_.load(std::memory_order_acquire)) return;
    ensureSlow();
  }

  // The outcome, running the check first when it has not run yet; never stops the program.
  CoreCompatibility outcome();

 private:
  void ensureSlow();

  CoreProbe probe_;
  std::once_flag once_;
  CoreCompatibility outcome_ = CoreCompatibility::compatible;
  std::atomic<bool> compatible_{false};
};

// The probe of the core library linked into this program.
CoreProbe linkedCoreProbe();

// The guard of the linked core, shared by every call into it.
void ensureCoreInterface();

}  // namespace velmora
