/*
 * Decides whether the core and the shell were built for the same interface, by version and then by
 * checksums. Wrappers reach it through ensureCoreInterface, whose guard runs the comparison on
 * first use and afterwards only reads an atomic flag.
 */
#include "shell/interface/CoreInterfaceCheck.hpp"

#include <array>

#include "interface/abi/ChecksumTable.hpp"
#include "shell/interface/FatalStop.hpp"

namespace velmora {

namespace vi = velmora_interface;

CoreCompatibility checkCoreInterface(const CoreProbe& probe) {
  // The version goes first: when it differs, no checksum entry is called.
  if (probe.interfaceVersion() != vi::kInterfaceVersion) return CoreCompatibility::versionDiffers;
  for (std::size_t i = 0; i < vi::kChecksumEntries.size(); ++i) {
    if (probe.checksum(i) != vi::kChecksumEntries[i].expected) return CoreCompatibility::checksumDiffers;
  }
  return CoreCompatibility::compatible;
}

CoreCompatibility CoreInterfaceGuard::outcome() {
  std::call_once(once_, [this] {
    outcome_ = checkCoreInterface(probe_);
    // Pairs with the acquire load in ensure(). The flag stays false for an incompatible core, so
    // later calls take the slow path and stop too.
    compatible_.store(outcome_ == CoreCompatibility::compatible, std::memory_order_release);
  });
  // call_once returns only after the one run has finished, so this plain read sees its result.
  return outcome_;
}

void CoreInterfaceGuard::ensureSlow() {
  switch (outcome()) {
    case CoreCompatibility::compatible:
      return;
    case CoreCompatibility::versionDiffers:
      fatalStop(
          "The interface contract version of Velmora's core library does not match the shell's. "
          "Clean and rebuild the project.");
    case CoreCompatibility::checksumDiffers:
      fatalStop(
          "An interface checksum of Velmora's core library does not match the shell's. "
          "Clean and rebuild the project.");
  }
}

CoreProbe linkedCoreProbe() {
  using Entry = std::uint16_t (*)();
  // The order must match kChecksumEntries, because both are read by the same index. The
  // static_assert below compares only the sizes and would not notice two swapped entries.
  static constexpr auto entries = std::to_array<Entry>({
#define VELMORA_OPERATION(snake, ...) &vi::velmora_core_checksum_##snake,
#include "interface/ops/FreeOperations.def"
#undef VELMORA_OPERATION
#define VELMORA_STORE_METHOD(snake, ...) &vi::velmora_core_checksum_store_##snake,
#include "interface/ops/StoreMethods.def"
#undef VELMORA_STORE_METHOD
      &vi::velmora_core_checksum_store_open,
      &vi::velmora_core_checksum_store_open_in_memory,
  });
  static_assert(entries.size() == vi::kChecksumEntries.size());
  return CoreProbe{
      [] { return vi::velmora_core_interface_version(); },
      [](std::size_t index) { return entries[index](); },
  };
}

void ensureCoreInterface() {
  // The one process-wide guard the interface requires: every wrapper checks the same core.
  static CoreInterfaceGuard guard(linkedCoreProbe());
  guard.ensure();
}

}  // namespace velmora
