/*
 * Carries memory use in both directions of detail: raw samples of processes and tabs, and the
 * readings, meters, panel rows and offers with figures ready to show. Amounts are unsigned byte
 * counts, and the text for an amount sits beside it as a separate figure string. Optional fields
 * keep an amount that is not known distinct from 0. TabRest comes from TabRecords.hpp, which is
 * why that header is included.
 */
#pragma once

#include "interface/types/TabRecords.hpp"
#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct BudgetChoice {
  std::uint64_t bytes{};
  std::string figure{};
  friend bool operator==(const BudgetChoice&, const BudgetChoice&) = default;
};
VELMORA_RECORD(BudgetChoice, bytes, figure)

struct BudgetChoices {
  std::vector<BudgetChoice> choices{};
  std::string macFigure{};
  friend bool operator==(const BudgetChoices&, const BudgetChoices&) = default;
};
VELMORA_RECORD(BudgetChoices, choices, macFigure)

VELMORA_ENUM(BudgetState, under, near, over)

struct NoticeState {
  struct Ready {
    friend bool operator==(const Ready&, const Ready&) = default;
  };
  struct Showing {
    friend bool operator==(const Showing&, const Showing&) = default;
  };
  struct Answered {
    // Answered keeps the budget state along with the case, so an answer at near differs from one
    // at over. The latter is written as index 3 twice.
    BudgetState state;
    friend bool operator==(const Answered&, const Answered&) = default;
  };
  std::variant<Ready, Showing, Answered> value;
  friend bool operator==(const NoticeState&, const NoticeState&) = default;
};
VELMORA_EMPTY_RECORD(NoticeState::Ready)
VELMORA_EMPTY_RECORD(NoticeState::Showing)
VELMORA_RECORD(NoticeState::Answered, state)
VELMORA_CHOICE(NoticeState)

struct MemoryMeter {
  BudgetState state{};
  // Equality compares this double directly, so a NaN would make a meter unequal even to itself.
  double fill{};
  std::string usedFigure{};
  std::string budgetFigure{};
  friend bool operator==(const MemoryMeter&, const MemoryMeter&) = default;
};
VELMORA_RECORD(MemoryMeter, state, fill, usedFigure, budgetFigure)

struct PanelRow {
  std::uint64_t tab{};
  TabRest rest{};
  // The amount and its text are separate optionals. The type allows one without the other, so code
  // that fills a row must set or leave out both together if readers are to rely on that.
  std::optional<std::uint64_t> bytes{};
  std::optional<std::string> figure{};
  friend bool operator==(const PanelRow&, const PanelRow&) = default;
};
VELMORA_RECORD(PanelRow, tab, rest, bytes, figure)

struct RestOffer {
  std::vector<std::uint64_t> tabs{};
  std::uint64_t freesBytes{};
  std::string freesFigure{};
  friend bool operator==(const RestOffer&, const RestOffer&) = default;
};
VELMORA_RECORD(RestOffer, tabs, freesBytes, freesFigure)

struct MemoryPanel {
  std::vector<PanelRow> rows{};
  std::optional<std::uint64_t> awakeBytes{};
  std::optional<std::string> awakeFigure{};
  std::optional<std::uint64_t> itselfBytes{};
  std::optional<std::string> itselfFigure{};
  // No offer at all is distinct from an offer whose tab list is empty.
  std::optional<RestOffer> offer{};
  friend bool operator==(const MemoryPanel&, const MemoryPanel&) = default;
};
VELMORA_RECORD(MemoryPanel, rows, awakeBytes, awakeFigure, itselfBytes, itselfFigure, offer)

struct TabFigure {
  std::uint64_t tab{};
  std::uint64_t bytes{};
  std::string figure{};
  friend bool operator==(const TabFigure&, const TabFigure&) = default;
};
VELMORA_RECORD(TabFigure, tab, bytes, figure)

struct MemoryReading {
  std::uint64_t totalBytes{};
  std::string totalFigure{};
  bool estimate{};
  std::vector<TabFigure> tabs{};
  std::uint64_t unassignedBytes{};
  friend bool operator==(const MemoryReading&, const MemoryReading&) = default;
};
VELMORA_RECORD(MemoryReading, totalBytes, totalFigure, estimate, tabs, unassignedBytes)

struct ProcessFootprint {
  std::int32_t pid{};
  // Lets a process be listed though its footprint is not known; 0 would read as a real amount.
  std::optional<std::uint64_t> footprintBytes{};
  friend bool operator==(const ProcessFootprint&, const ProcessFootprint&) = default;
};
VELMORA_RECORD(ProcessFootprint, pid, footprintBytes)

struct TabProcess {
  // One pair for each link between a tab and a process. Nothing here makes pid unique, so a list
  // can name the same process for several tabs.
  std::uint64_t tab{};
  std::int32_t pid{};
  friend bool operator==(const TabProcess&, const TabProcess&) = default;
};
VELMORA_RECORD(TabProcess, tab, pid)

struct MemorySample {
  std::vector<ProcessFootprint> processes{};
  std::int32_t appPid{};
  // An absent list is the single byte 00, while a present but empty one is 01 and a zero count.
  // Readers must not treat the two as one.
  std::optional<std::vector<std::int32_t>> coalition{};
  std::vector<std::int32_t> webkitNamed{};
  std::vector<TabProcess> tabs{};
  friend bool operator==(const MemorySample&, const MemorySample&) = default;
};
VELMORA_RECORD(MemorySample, processes, appPid, coalition, webkitNamed, tabs)

struct TabUse {
  std::uint64_t id{};
  bool hasPage{};
  TabRest rest{};
  bool active{};
  bool inUse{};
  std::uint64_t lastFront{};
  std::optional<std::uint64_t> bytes{};
  friend bool operator==(const TabUse&, const TabUse&) = default;
};
VELMORA_RECORD(TabUse, id, hasPage, rest, active, inUse, lastFront, bytes)

}  // namespace velmora_interface
