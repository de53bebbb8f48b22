/*
 * Connects one window to the run's Nests through callbacks. The Nest side gets page models, memory
 * sizes of tabs and a way to drop a closed tab's history reports; the window's actions get the
 * Nest list and whether it can be edited. The lambdas hold references to the run, the window, the
 * list and the recorder, so these must outlive them.
 */
#include "shell/nests/attach/AttachToWindow.hpp"

#include "shell/history/HistoryEngine.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/nests/window/WindowNests.hpp"
#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::nests {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  Nests& list = *run.nests;
  history::HistoryReports& recorder = run.history->recorder;
  auto& side = WindowNests::install(
      window, list,
      {.models = [&run] { return run.models(); },
       // The window's memory attaches after the Nests: its state is looked up when the switcher asks.
       .tabBytes = [&run, &window](browser::TabId tab) -> std::optional<std::uint64_t> {
         const auto* memory = run.windows.face<memory::ModelOfferWindow>(window);
         // Each unknown case answers nothing, which keeps it distinct from a size of 0.
         if (memory == nullptr || !memory->figures()) return std::nullopt;
         const auto& tabs = memory->figures()->bytes.tabs;
         const auto found = tabs.find(tab);
         return found == tabs.end() ? std::nullopt : std::optional<std::uint64_t>(found->second);
       },
       .forgetClosedTab = [&recorder](browser::TabId tab) { recorder.forget(tab); }});
  run.windows.setFace<NestWindow>(window, &side.nestWindow());
  auto& sources = window.actions().sources();
  sources.nests = [&list] {
    std::vector<window::NestChoice> choices;
    for (const Nest& nest : list.list()) choices.push_back({nest.id, nest.name});
    return choices;
  };
  sources.nestsEditable = [&list] { return list.isEditable(); };
  // Comes last, when both sources are in place.
  window.actions().sourcesChanged();
}

}  // namespace velmora::nests
