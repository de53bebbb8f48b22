#include "shell/memory/attach/AttachToWindow.hpp"

#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/memory/offers/WindowOffers.hpp"
#include "shell/memory/window/WindowMemory.hpp"
#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::memory {

void attachToWindow(window::BrowserWindowController& window, run::Run& run) {
  window::BrowserViewController& browser = window.browser();
  // Kept first among the memory's objects, it goes last of them when the window closes, ending the
  // rests it runs after its views have gone.
  auto& offers = window.keep(std::make_unique<ModelOfferWindow>(window.model(), [&browser](browser::TabId tab,
                                                                                           browser::RestWhen when) {
    return when == browser::RestWhen::always ? browser.resting().rest(tab) : browser.resting().restUnlessActive(tab);
  }));
  run.windows.setFace<OfferWindow>(window, &offers);
  // The window's last sample, as the Nest switcher's figures read it.
  run.windows.setFace<ModelOfferWindow>(window, &offers);

  // The meter, the memory panel, the near-budget notice and the sidebar's rest-offer row.
  WindowMemory::Services services;
  services.offers = run.offers.get();
  services.windows = run.windowOffers.get();
  services.budget = run.memoryBudget.get();
  // The window's command bar, whenever it attaches, is looked up when the offer changes. (The bar
  // reads the offer itself through the face above.)
  services.refreshCommandBar = [&run, &window] {
    if (auto* bar = run.windows.face<commandbar::WindowCommandBar>(window)) bar->offerChanged();
  };
  auto& side = window.keep(std::make_unique<WindowMemory>(window, offers, std::move(services)));
  window.setSidebarMeter(&side);
  side.addCommand(window.actions());
}

}  // namespace velmora::memory
