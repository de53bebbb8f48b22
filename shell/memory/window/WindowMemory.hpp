#pragma once

#include <functional>
#include <optional>

#include "shell/base/Tracker.hpp"
#include "shell/kit/PanelSpot.hpp"
#include "shell/memory/BudgetNoticeModel.hpp"
#include "shell/memory/MemoryPanelModel.hpp"
#include "shell/memory/RestOffers.hpp"
#include "shell/memory/offers/ModelOfferWindow.hpp"
#include "shell/memory/offers/WindowOffers.hpp"
#include "shell/memory/views/BudgetNoticeView.hpp"
#include "shell/memory/views/MemoryMeterView.hpp"
#include "shell/memory/views/MemoryPanelView.hpp"
#include "shell/memory/views/RestOfferRow.hpp"
#include "shell/sidebar/SidebarSlots.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::memory {

enum class FocusFirst { no, yes };

// A browser window's side of the memory: the sidebar's meter and rest-offer row, the memory panel
// (rising 3 points in from the page area's leading edge) and the near-budget notice (8 points in),
// each rest-offer display reaching the notice, the meter, the panel and the command bar, and the
// window's "Show memory" command. Main thread only.
class WindowMemory final : public sidebar::MeterSlot {
 public:
  struct Services {
    RestOffers* offers = nullptr;
    WindowOffers* windows = nullptr;
    MemoryBudget* budget = nullptr;
    // Required: the command bar's offer changed; an open bar asks for its rows again.
    std::function<void()> refreshCommandBar;
  };

  // Takes its place among the window's panels; whoever attaches it places the meter in the sidebar
  // (`setSidebarMeter`), and it takes the meter out again when it goes.
  WindowMemory(window::BrowserWindowController& controller, ModelOfferWindow& offerWindow, Services services);
  ~WindowMemory();
  WindowMemory(const WindowMemory&) = delete;
  WindowMemory& operator=(const WindowMemory&) = delete;

  // Registers the window's "Show memory" command ("win.show-memory"): it closes an open panel, and
  // otherwise shows the sidebar and opens the panel, with keyboard focus in it when a key ran it.
  void addCommand(window::WindowActions& actions);

  void openPanel(FocusFirst focus);
  void closePanel();
  void togglePanel(FocusFirst focus);
  bool isPanelOpen() const { return panelSpot_.panel() != nullptr; }
  MemoryPanelView* panelView() const { return static_cast<MemoryPanelView*>(panelSpot_.panel()); }
  BudgetNoticeView* noticeView() const { return static_cast<BudgetNoticeView*>(noticeSpot_.panel()); }
  BudgetNoticeModel& notice() { return notice_; }
  MemoryMeterView& meterView() { return meter_; }

  // ---- MeterSlot.
  Gtk::Widget& meter() override { return meter_; }
  Gtk::Widget& offerRow() override { return offerRow_; }
  bool showsOffer() const override;
  void update() override;

 private:
  void showOffer(const RestOffers::Display& display);
  void applyNotice();
  void updateNotice();

  window::BrowserWindowController& controller_;
  window::BrowserViewController& browser_;
  ModelOfferWindow& offerWindow_;
  Services services_;
  MemoryPanelModel panel_;
  BudgetNoticeModel notice_;
  MemoryMeterView meter_;
  RestOfferRow offerRow_;
  kit::PanelSpot panelSpot_;
  kit::PanelSpot noticeSpot_;
  std::optional<base::Tracker> panelRefresh_;
  std::optional<base::Tracker> noticeFollower_;
  std::optional<base::Tracker> otherPanels_;
  std::optional<RestOfferFigures> commandBarOffer_;
};

}  // namespace velmora::memory
