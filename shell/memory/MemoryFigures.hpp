#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/MemoryRead.hpp"

namespace velmora::memory {

enum class MeterState { under, near, over };

// The words of a budget state: "Under budget", "Near budget", "Over budget".
std::string stateWords(MeterState state);

struct MeterFigures {
  std::string used;
  std::string budget;
  MeterState state = MeterState::under;
  double fill = 0;
  bool operator==(const MeterFigures&) const = default;
};

struct MemoryBytes {
  std::uint64_t total = 0;
  std::uint64_t budget = 0;
  std::uint64_t unassigned = 0;
  std::map<std::uint64_t, std::uint64_t> tabs;
  bool operator==(const MemoryBytes&) const = default;
};

// One sample as every consumer sees it, worded by the core.
struct MemoryFigures {
  std::string total;
  bool isEstimate = false;
  std::map<std::uint64_t, std::string> tabs;
  MeterFigures meter;
  MemoryBytes bytes;
  bool operator==(const MemoryFigures&) const = default;

  // The figures of a read under a budget setting; nothing when the core finds the read unusable
  // (a counted process without a footprint, or nothing to count).
  static std::optional<MemoryFigures> make(const MemoryRead& read, const BudgetSetting& setting);
};

// The least move of the meter's fill that `showsAlike` tells apart: a thousandth of the track, less
// than a pixel of any sidebar's meter.
inline constexpr double meterFillResolution = 1.0 / 1000;

// Whether `fresh` shows what `shown` shows: the same total, tab figures and meter words, and a fill
// within `meterFillResolution`; only the bytes behind them may differ.
bool showsAlike(const MemoryFigures& shown, const MemoryFigures& fresh);

}  // namespace velmora::memory
