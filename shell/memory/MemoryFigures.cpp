/*
 * Converts a raw reading of processes and tabs into the worded figures that the meter, panel and
 * notice work from. The core does the counting and wording; this code copies the reading into the
 * core's sample type and its answers back out. A separate comparison tells whether two sets of
 * figures would look the same.
 */
#include "shell/memory/MemoryFigures.hpp"

#include <cmath>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::memory {

std::string stateWords(MeterState state) {
  switch (state) {
    case MeterState::under:
      return "Under budget";
    case MeterState::near:
      return "Near budget";
    case MeterState::over:
      return "Over budget";
  }
  // Reached only by a value outside the enumerators, which a cast from a number can produce.
  return "";
}

std::optional<MemoryFigures> MemoryFigures::make(const MemoryRead& read, const BudgetSetting& setting) {
  velmora_interface::MemorySample sample;
  for (const auto& process : read.processes) sample.processes.push_back({process.pid, process.footprint});
  sample.appPid = read.appPID;
  sample.coalition = read.coalition;
  sample.webkitNamed = read.webKitNamed;
  for (const auto& [tab, pid] : read.tabs) sample.tabs.push_back({tab, pid});

  auto reading = core::memoryReading(sample);
  if (!reading) return std::nullopt;
  const std::uint64_t budget = core::memoryBudget(setting.megabytes, setting.physicalMemory);
  const auto meter = core::memoryMeter(reading->totalBytes, budget);

  MemoryFigures figures;
  figures.total = reading->totalFigure;
  figures.isEstimate = reading->estimate;
  for (const auto& tab : reading->tabs) {
    // If a tab id came twice, the first entry would win in both maps, keeping words and bytes
    // paired.
    figures.tabs.try_emplace(tab.tab, tab.figure);
    figures.bytes.tabs.try_emplace(tab.tab, tab.bytes);
  }
  // The cast relies on the core numbering its states in the order of `MeterState`.
  figures.meter = {meter.usedFigure, meter.budgetFigure, static_cast<MeterState>(meter.state), meter.fill};
  figures.bytes.total = reading->totalBytes;
  figures.bytes.budget = budget;
  figures.bytes.unassigned = reading->unassignedBytes;
  return figures;
}

bool showsAlike(const MemoryFigures& shown, const MemoryFigures& fresh) {
  // Fills of 0.5000 and 0.5004 count as alike, 0.500 and 0.502 do not.
  return shown.total == fresh.total && shown.isEstimate == fresh.isEstimate && shown.tabs == fresh.tabs &&
         shown.meter.used == fresh.meter.used && shown.meter.budget == fresh.meter.budget &&
         shown.meter.state == fresh.meter.state && std::abs(shown.meter.fill - fresh.meter.fill) < meterFillResolution;
}

}  // namespace velmora::memory
