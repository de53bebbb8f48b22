#include "shell/memory/attach/AttachToWindow.hpp"

#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/memory/window/WindowMemory.hpp"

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
  auto* bar = run.windows.face<commandbar::WindowCommandBar>(window);
  WindowMemory::Services services;
  services.offers = run.offers.get();
  services.windows = run.windowOffers.get();
  services.budget = run.memoryBudget.get();
  if (bar != nullptr) services.refreshCommandBar = [bar] { bar->offerChanged(); };
  auto& side = window.keep(std::make_unique<WindowMemory>(window, offers, std::move(services)));
  window.setSidebarMeter(&side);
  side.addCommand(window.actions());

  // The command bar's rest row offers what the window offers now.
  if (bar != nullptr) {
    bar->acting().setRestOffer(
        [&side]() -> std::optional<commandbar::ActionMapActing::RestOffer> {
          const auto offer = side.commandBarOffer();
          if (!offer) return std::nullopt;
          return commandbar::ActionMapActing::RestOffer{offer->tabs.size(), offer->frees};
        },
        [&run] { run.offers->restOffered(); });
  }
}

}  // namespace velmora::memory
