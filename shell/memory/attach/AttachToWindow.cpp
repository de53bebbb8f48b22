#include "shell/memory/attach/AttachToWindow.hpp"

#include "shell/memory/windows/ModelOfferWindow.hpp"

namespace velmora::memory {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  window::BrowserViewController& browser = window.browser();
  // Kept last, it goes first when the window closes, ending the rests it runs.
  auto& offers = window.keep(
      std::make_unique<ModelOfferWindow>(window.model(), [&browser](browser::TabId tab, browser::RestWhen when) {
        return when == browser::RestWhen::always ? browser.restTab(tab) : browser.restTabUnlessActive(tab);
      }));
  run.windows.setFace<OfferWindow>(window, &offers);
}

}  // namespace velmora::memory
