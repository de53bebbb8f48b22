#include "shell/nests/attach/AttachToWindow.hpp"

#include "shell/nests/window/WindowNests.hpp"

namespace velmora::nests {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  Nests& list = *run.nests;
  auto& side = WindowNests::install(window, list, [&run] { return run.models(); });
  run.windows.setFace<NestWindow>(window, &side.nestWindow());
  auto& sources = window.actions().sources();
  sources.nests = [&list] {
    std::vector<window::NestChoice> choices;
    for (const Nest& nest : list.list()) choices.push_back({nest.id, nest.name});
    return choices;
  };
  sources.nestsEditable = [&list] { return list.isEditable(); };
  window.actions().sourcesChanged();
}

}  // namespace velmora::nests
