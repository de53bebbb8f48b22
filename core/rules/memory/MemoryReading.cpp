#include "core/rules/memory/MemoryReading.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/rules/memory/MemoryFigure.hpp"

namespace velmora_core::memory::reading {

namespace vi = velmora_interface;

std::optional<vi::MemoryReading> memory_reading(const vi::MemorySample& sample) {
  // Tab → the process that shows it; the first entry for a tab wins.
  std::map<std::uint64_t, std::int32_t> tabProcesses;
  for (const vi::TabProcess& entry : sample.tabs) {
    if (entry.pid > 0) tabProcesses.try_emplace(entry.tab, entry.pid);
  }

  // Sorted vectors rather than trees: a sample holds every process of the browser, a hundred and
  // more with its sandbox helpers, once a second.
  std::vector<std::int32_t> own;
  if (sample.coalition) {
    for (const std::int32_t pid : *sample.coalition) {
      if (pid > 0) own.push_back(pid);
    }
  } else {
    for (const auto& [tab, pid] : tabProcesses) own.push_back(pid);
    for (const std::int32_t pid : sample.webkitNamed) {
      if (pid > 0) own.push_back(pid);
    }
    if (own.empty()) return std::nullopt;
    if (sample.appPid > 0) own.push_back(sample.appPid);
  }
  std::ranges::sort(own);
  const auto isOwn = [&own](std::int32_t pid) { return std::ranges::binary_search(own, pid); };

  // Each own process once, by pid; the first entry for a process wins.
  std::vector<const vi::ProcessFootprint*> entries;
  for (const vi::ProcessFootprint& process : sample.processes) {
    if (isOwn(process.pid)) entries.push_back(&process);
  }
  std::ranges::stable_sort(entries, {}, &vi::ProcessFootprint::pid);
  const auto repeated = std::ranges::unique(entries, {}, &vi::ProcessFootprint::pid);
  entries.erase(repeated.begin(), repeated.end());
  std::vector<std::pair<std::int32_t, std::uint64_t>> counted;
  counted.reserve(entries.size());
  for (const vi::ProcessFootprint* process : entries) {
    if (!process->footprintBytes) return std::nullopt;
    counted.emplace_back(process->pid, *process->footprintBytes);
  }
  const auto countedBytes = [&counted](std::int32_t pid) -> std::optional<std::uint64_t> {
    const auto found = std::ranges::lower_bound(counted, pid, {}, &std::pair<std::int32_t, std::uint64_t>::first);
    if (found == counted.end() || found->first != pid) return std::nullopt;
    return found->second;
  };

  vi::MemoryReading result;
  for (const auto& [pid, bytes] : counted) result.totalBytes = saturatingAdd(result.totalBytes, bytes);

  std::map<std::int32_t, std::vector<std::uint64_t>> groups;
  for (const auto& [tab, pid] : tabProcesses) {
    if (countedBytes(pid)) groups[pid].push_back(tab);
  }
  // A process's footprint is shared evenly by its tabs; the lowest tab id takes the remainder so the
  // shares add up to the footprint exactly.
  for (const auto& [pid, tabs] : groups) {
    const std::uint64_t footprint = *countedBytes(pid);
    const std::uint64_t share = footprint / tabs.size();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      const std::uint64_t bytes = i == 0 ? share + footprint % tabs.size() : share;
      result.tabs.push_back({tabs[i], bytes, memory_figure(bytes)});
    }
  }
  std::stable_sort(result.tabs.begin(), result.tabs.end(),
                   [](const vi::TabFigure& a, const vi::TabFigure& b) { return a.tab < b.tab; });

  result.unassignedBytes = result.totalBytes;
  if (const auto app = countedBytes(sample.appPid)) {
    result.unassignedBytes = flooredSubtract(result.unassignedBytes, *app);
  }
  for (const vi::TabFigure& figure : result.tabs) {
    result.unassignedBytes = flooredSubtract(result.unassignedBytes, figure.bytes);
  }

  result.estimate = !sample.coalition.has_value();
  result.totalFigure = memory_figure(result.totalBytes);
  if (result.estimate) result.totalFigure = "≈ " + result.totalFigure;
  return result;
}

}  // namespace velmora_core::memory::reading
