/*
 * Joins a window's memory views to the shared rest offers in both directions. Presses, holds and
 * rest requests from the views go to `services_.offers`; each display comes back through
 * `offerWindow_.onShowOffer` into `showOffer`, which refreshes the command bar, the notice model
 * and the panel model. The notice's view is changed only by `applyNotice`, which `noticeFollower_`
 * runs, while `panelRefresh_` redraws an open panel. `panelSpot_` holds the truth of whether the
 * panel is open, so steps that ask `isPanelOpen()` must come after it opens or closes.
 */
#include "shell/memory/window/WindowMemory.hpp"

#include "shell/base/Follow.hpp"
#include "shell/base/RequiredHooks.hpp"

namespace velmora::memory {

WindowMemory::WindowMemory(window::BrowserWindowController& controller, ModelOfferWindow& offerWindow,
                           Services services)
    : controller_(controller),
      browser_(controller.browser()),
      offerWindow_(offerWindow),
      services_(std::move(services)),
      panel_(*services_.budget),
      meter_(browser_.shape()),
      offerRow_(browser_.shape(), RestOfferRow::Place::sidebar),
      panelSpot_(browser_.overlay(), browser_.pageArea(), 3),
      noticeSpot_(browser_.overlay(), browser_.pageArea(), 8) {
  // Stops a forgotten hook here rather than at the first changed offer, where `showOffer` calls it
  // without a check.
  base::requireHooks("WindowMemory", {{"refreshCommandBar", bool(services_.refreshCommandBar)}});
  meter_.onPress = [this](kit::PressedFrom from) {
    togglePanel(from == kit::PressedFrom::keyboard ? FocusFirst::yes : FocusFirst::no);
  };
  offerRow_.onRest = [this] { services_.offers->restOffered(); };
  // The row's address is the key of its hold, so the destructor can release it without knowing
  // whether the pointer or focus is still there.
  offerRow_.onHold = [this](bool holding) {
    if (holding) {
      services_.offers->hold(&offerRow_);
    } else {
      services_.offers->release(&offerRow_);
    }
  };
  panel_.onRest = [this](std::uint64_t tab) { services_.offers->restTab(tab); };
  panel_.onRestOffer = [this](const RestOfferFigures& offer) { services_.offers->restPanelOffer(offer); };
  panelSpot_.watch(
      {[this] { closePanel(); }, [this]() -> Gtk::Widget* { return meter_.get_mapped() ? &meter_ : nullptr; }});
  offerWindow_.onShowOffer = [this](const RestOffers::Display& display) { showOffer(display); };
  noticeFollower_.emplace([this] { applyNotice(); });
  controller_.panels().add(
      this, [this] { closePanel(); }, window::ClosesWithSidebar::yes);
  // The notice steps aside while another panel of the window (the downloads panel) is open.
  otherPanels_.emplace(base::follow([this] { return controller_.panels().anyOpenBut(this); },
                                    [this](bool) { updateNotice(); }, base::FirstValue::skip));
}

void WindowMemory::addCommand(window::WindowActions& actions) {
  actions.add("show-memory", [this] {
    if (isPanelOpen()) {
      closePanel();
      return;
    }
    // Must come before `openPanel`, which returns at once while the sidebar is hidden.
    if (browser_.isSidebarHidden()) browser_.setSidebarHidden(false);
    // The keyboard goes into the panel only when the command came from a key press.
    openPanel(controller_.window().isHandlingKeyPress() ? FocusFirst::yes : FocusFirst::no);
  });
}

// Callbacks and trackers that capture `this` are cut first, so nothing runs into a half-destroyed
// object. An open panel is then reported closed and both possible holds are released, because
// `RestOffers` knows them by addresses that are about to go.
WindowMemory::~WindowMemory() {
  offerWindow_.onShowOffer = [](const RestOffers::Display&) {};
  noticeFollower_.reset();
  otherPanels_.reset();
  panelRefresh_.reset();
  controller_.panels().remove(this);
  if (isPanelOpen()) services_.offers->panelClosed(this);
  services_.offers->release(&offerRow_);
  if (auto* notice = noticeView()) services_.offers->release(notice);
  // The sidebar outlives what the window keeps for its features; it must not reach this meter.
  controller_.setSidebarMeter(nullptr);
}

bool WindowMemory::showsOffer() const { return offerWindow_.meter.rowOffer.get().has_value(); }

void WindowMemory::update() {
  const auto& model = offerWindow_.meter;
  meter_.update(model.reading.get(), model.spokenLabel(), model.isPanelOpen.get());
  offerRow_.update(model.rowOffer.get());
}

void WindowMemory::showOffer(const RestOffers::Display& display) {
  // Starts empty, so a first display without an offer refreshes nothing; the same offer shown
  // twice refreshes the bar once.
  if (display.offer != commandBarOffer_) {
    commandBarOffer_ = display.offer;
    services_.refreshCommandBar();
  }
  updateNotice();
  panel_.update(offerWindow_.figures(), offerWindow_.restingTabs(), display.candidates, browser_.model().activeTabID(),
                [this](browser::TabId id) { return services_.windows->tab(id); });
}

void WindowMemory::updateNotice() {
  // Read from the window's model rather than passed in, since opening or closing a panel calls
  // this with no new display at hand.
  const auto& display = offerWindow_.offer.peek();
  const bool panelOpen = isPanelOpen() || controller_.panels().anyOpenBut(this);
  notice_.update(offerWindow_.figures(), display.offer, display.showsNotice,
                 panelOpen ? PanelOpen::yes : PanelOpen::no);
}

// Three cases: no content closes a shown notice, content with a view updates that view, and
// content without a view builds one. Only the last announces, so changing figures do not repeat
// the speech.
void WindowMemory::applyNotice() {
  const auto& content = notice_.content.get();
  if (!content) {
    if (auto* shown = noticeView()) {
      // A notice that closes under the pointer would otherwise leave its hold behind.
      services_.offers->release(shown);
      noticeSpot_.close(kit::animatedFor(browser_.overlay()));
    }
    return;
  }
  if (auto* shown = noticeView()) {
    shown->apply(notice_);
    return;
  }
  auto view = std::make_unique<BudgetNoticeView>(browser_.shape());
  // Taken before the move into the spot; the callbacks use it both as capture and as the key of
  // the hold.
  BudgetNoticeView* notice = view.get();
  notice->onRest = [this] { services_.offers->restOffered(); };
  notice->onNotNow = [this] { services_.offers->notNow(); };
  notice->onHold = [this, notice](bool holding) {
    if (holding) {
      services_.offers->hold(notice);
    } else {
      services_.offers->release(notice);
    }
  };
  notice->apply(notice_);
  noticeSpot_.open(std::move(view), kit::animatedFor(browser_.overlay()));
  if (controller_.window().is_active()) {
    browser_.announce(notice_.title() + ". " + BudgetNoticeModel::restLine(content->offer.tabs.size()), 90);
  }
}

void WindowMemory::togglePanel(FocusFirst focus) {
  if (isPanelOpen()) {
    closePanel();
  } else {
    openPanel(focus);
  }
}

void WindowMemory::openPanel(FocusFirst focus) {
  if (isPanelOpen() || browser_.isSidebarHidden()) return;
  controller_.panels().closeAllBut(this);
  browser_.closeCommandBar(window::RestoresFocus::yes);
  if (auto* nests = browser_.nests()) nests->closePanel();
  panel_.open();
  auto view = std::make_unique<MemoryPanelView>(panel_, browser_.shape());
  MemoryPanelView* shown = view.get();
  shown->onAnnounce = [this](const std::string& text) { browser_.announce(text, 90); };
  panelSpot_.open(std::move(view), kit::animatedFor(browser_.overlay()));
  offerWindow_.meter.setPanelOpen(true);
  controller_.panels().opened(this);
  // After `panelSpot_.open`, so `isPanelOpen()` is already true and the notice steps aside.
  updateNotice();
  // Redrawn from the model and the budget for as long as this panel is the window's.
  panelRefresh_.emplace([this, shown] {
    // A run that comes when the spot holds another view, or none, must not touch `shown`.
    if (panelView() == shown) shown->update();
  });
  services_.offers->panelOpened(this);
  services_.offers->onReadNow();
  if (focus == FocusFirst::yes && browser_.overlay().get_root()) {
    // At the lowest budget the lower button may be insensitive and cannot take focus; the raise
    // button takes it then.
    if (shown->lowerButton().get_sensitive()) {
      shown->lowerButton().grab_focus();
    } else {
      shown->raiseButton().grab_focus();
    }
  }
}

void WindowMemory::closePanel() {
  if (!isPanelOpen()) return;
  // Ends the redraws before the view they capture starts to leave.
  panelRefresh_.reset();
  offerWindow_.meter.setPanelOpen(false);
  panel_.close();
  services_.offers->panelClosed(this);
  const kit::HadFocus hadFocus = panelSpot_.close(kit::animatedFor(browser_.overlay()));
  controller_.panels().closed(this);
  updateNotice();
  // Focus moves only if it was inside the panel; otherwise it stays where the user has it.
  if (hadFocus == kit::HadFocus::no) return;
  // The meter gets the focus back only if it is on screen and accepts it; with the sidebar hidden
  // the page does.
  if (!browser_.isSidebarHidden() && meter_.get_mapped() && meter_.grab_focus()) return;
  browser_.focusPage();
}

}  // namespace velmora::memory
