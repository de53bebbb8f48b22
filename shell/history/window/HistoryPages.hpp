#pragma once

#include <gtkmm/widget.h>

#include <cstdint>
#include <map>
#include <memory>

#include "shell/base/Lifetime.hpp"
#include "shell/history/HistoryEdits.hpp"
#include "shell/history/HistoryModel.hpp"
#include "shell/history/views/HistoryView.hpp"
#include "shell/settings/Settings.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/WindowSlots.hpp"

namespace velmora::history {

// The history pages of a browser window's tabs: the window's slot for the page that stands in the
// page area while the active tab shows history. Each tab that shows history keeps its own model while
// it lives (a tab that comes back to its page finds its words); one page view at a time shows the
// active tab's. When the window takes the page away, the shown model stops following the store. A
// visit chosen on the page opens as the window opens addresses chosen there; keyboard focus given
// to the slot's view goes to the page's search field.
class HistoryPages final : public window::InternalPageSlot {
 public:
  HistoryPages(window::BrowserViewController& browser, HistoryEdits& edits, const settings::Settings& settings);
  ~HistoryPages() override;

  Gtk::Widget& view() override;
  void showFor(std::uint64_t tab) override;

  // The page shown now; none while no tab's page is in the window.
  HistoryView* shown() { return page_.get(); }
  // "Clear history…" on the page.
  std::function<void()> onClear = [] {};

 private:
  class Host;

  void dropPage();
  // The page's choice of a visit.
  void open(const browser::Url& url, NewTab newTab);

  window::BrowserViewController& browser_;
  HistoryEdits& edits_;
  const settings::Settings& settings_;
  std::unique_ptr<Host> host_;
  std::map<std::uint64_t, std::shared_ptr<HistoryModel>> models_;
  std::unique_ptr<HistoryView> page_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::history
