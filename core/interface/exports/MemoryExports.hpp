/*
 * Binds the memory budget, meter, reading and panel operations to core functions. Most are bound
 * by function address, so the core function's own signature has to suit the operation. budget_step
 * and budget_notice go through lambdas because their loose arguments must first be reshaped into
 * an enum or a braced group.
 */
#pragma once

#include "core/interface/ExportFrame.hpp"
#include "core/rules/memory/BudgetRules.hpp"
#include "core/rules/memory/MemoryMeter.hpp"
#include "core/rules/memory/MemoryPanel.hpp"
#include "core/rules/memory/MemoryReading.hpp"
#include "core/rules/memory/RestSelection.hpp"

// Registers the core functions behind the exported operations of this area.
namespace velmora_core::exporting {

VELMORA_IMPLEMENT(velmora_interface::ops::memory_budget, &velmora_core::memory::budget::memory_budget)
VELMORA_IMPLEMENT(velmora_interface::ops::budget_step,
                  [](std::uint64_t budgetBytes, std::uint64_t physicalMemoryBytes, bool raise) {
                    using velmora_core::memory::budget::StepDirection;
                    // The operation gives the direction as a bool while the core function takes an
                    // enum: true becomes raise, false becomes lower.
                    return velmora_core::memory::budget::budget_step(
                        budgetBytes, physicalMemoryBytes, raise ? StepDirection::raise : StepDirection::lower);
                  })
VELMORA_IMPLEMENT(velmora_interface::ops::budget_choices, &velmora_core::memory::meter::budget_choices)
VELMORA_IMPLEMENT(velmora_interface::ops::budget_notice, [](const velmora_interface::NoticeState& notice,
                                                            velmora_interface::BudgetState state,
                                                            std::uint64_t totalBytes, std::uint64_t budgetBytes,
                                                            bool hasOffer, bool answered) {
  // The last five arguments are grouped by position. totalBytes and budgetBytes share a type, as
  // do hasOffer and answered, so swapping either pair would still compile but change the answer.
  return velmora_core::memory::budget::budget_notice(notice, {state, totalBytes, budgetBytes, hasOffer, answered});
})
VELMORA_IMPLEMENT(velmora_interface::ops::memory_reading, &velmora_core::memory::reading::memory_reading)
VELMORA_IMPLEMENT(velmora_interface::ops::select_tabs_to_rest, &velmora_core::memory::budget::select_tabs_to_rest)
VELMORA_IMPLEMENT(velmora_interface::ops::memory_meter, &velmora_core::memory::meter::memory_meter)
VELMORA_IMPLEMENT(velmora_interface::ops::memory_panel, &velmora_core::memory::panel::memory_panel)

}  // namespace velmora_core::exporting
