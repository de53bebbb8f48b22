/*
 * Gathers the tabs of browser windows as pairs of tab id and web view, then looks up the process
 * identity each view last reported. It reads stored reports and puts no question to a page.
 */
#include "shell/pages/memory/PageProcessNamer.hpp"

#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"

namespace velmora::pages {

memory::NamedProcesses namePageProcesses(const std::vector<std::pair<std::uint64_t, WebKitWebView*>>& views) {
  memory::NamedProcesses named;
  // A view without a report leaves its tab out of the result, and an id met twice keeps its first
  // identity.
  for (const auto& [tab, view] : views)
    if (auto identity = reportedProcess(view)) named.reported.try_emplace(tab, *identity);
  return named;
}

memory::NamedProcesses namePageProcesses(const std::vector<const browser::BrowserModel*>& windows) {
  std::vector<std::pair<std::uint64_t, WebKitWebView*>> views;
  auto add = [&views](const browser::TabRef& tab) {
    if (!tab) return;
    if (const WebPage* page = WebPage::of(tab->navigator().get())) views.emplace_back(tab->id, page->view().get());
  };
  for (const browser::BrowserModel* window : windows) {
    if (window == nullptr) continue;
    for (const browser::TabRef& tab : window->allTabs()) add(tab);
  }
  return namePageProcesses(views);
}

std::function<memory::NamedProcesses()> pageProcessNamer(
    std::function<std::vector<const browser::BrowserModel*>()> windows) {
  // The windows are fetched anew on every call, so no model pointer is kept between reads.
  return [windows = std::move(windows)] { return namePageProcesses(windows()); };
}

}  // namespace velmora::pages
