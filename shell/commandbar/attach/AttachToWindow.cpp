#include "shell/commandbar/attach/AttachToWindow.hpp"

#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/run/Run.hpp"
#include "shell/run/WindowVoice.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::commandbar {

void attachToWindow(window::BrowserWindowController& window, run::Run& run, Gio::ActionMap& application) {
  WindowCommandBar::Attachment attachment;
  attachment.windows = run.windows.as<CommandBarWindow>();
  attachment.history = run.storage.get();
  attachment.searchEngine = [&run] { return run.settings.searchEngine.get(); };
  attachment.shape = [&run] { return run.settings.shape.get(); };
  attachment.application = &application;
  run::speakThroughWindow(attachment, window.browser());
  // The window's memory, whenever it attaches, is looked up when the bar asks for its rows.
  attachment.restOffer = [&run, &window]() -> std::optional<ActionMapActing::RestOffer> {
    const auto* memory = run.windows.face<memory::ModelOfferWindow>(window);
    if (memory == nullptr) return std::nullopt;
    const auto& offer = memory->offer.peek().offer;
    if (!offer) return std::nullopt;
    return ActionMapActing::RestOffer{offer->tabs.size(), offer->frees};
  };
  attachment.restOffered = [&run] { run.offers->restOffered(); };
  auto& bar = WindowCommandBar::attach(window, std::move(attachment));
  run.windows.setFace<CommandBarWindow>(window, &bar);
  // The bar itself, for the features that add rows to it (the memory's rest offer).
  run.windows.setFace<WindowCommandBar>(window, &bar);
}

}  // namespace velmora::commandbar
