/*
 * Adapts a window's browser model to the interface the command bar works with. Reads turn tabs
 * into plain TabFacts, and opening or selecting goes straight to the model. Tab ids are the
 * model's own, so an id read here can be handed back to holds or selectTab.
 */
#include "shell/commandbar/BrowserModelTabs.hpp"

namespace velmora::commandbar {

TabFacts factsOf(const browser::Tab& tab) {
  const browser::PageState& page = tab.page.get();
  TabFacts facts;
  facts.searchable.id = tab.id;
  facts.searchable.title = tab.title();
  // A tab with no address yet gets an empty string.
  facts.searchable.url = page.url ? page.url->text() : std::string();
  facts.searchable.hasPage = tab.hasPage();
  facts.searchable.rest = browser::coreRest(tab.restState.get());
  facts.searchable.lastFront = tab.lastFront;
  facts.isInternal = tab.isInternal();
  facts.isLoading = page.isLoading;
  facts.memoryFigure = tab.memoryFigure.get();
  return facts;
}

std::vector<TabFacts> BrowserModelTabs::tabs() const {
  // Pinned copies come first, then the tabs of the nests in the model's list order; the command
  // bar takes its candidates in this order.
  std::vector<TabFacts> all;
  for (const browser::TabRef& tab : model_.pinnedCopies()) all.push_back(factsOf(*tab));
  for (const browser::TabRef& tab : model_.tabsInNests(model_.listOrder())) all.push_back(factsOf(*tab));
  return all;
}

std::optional<std::uint64_t> BrowserModelTabs::activeTabID() const { return model_.activeTabID(); }

bool BrowserModelTabs::activeAddressIsSecure() const {
  const auto shown = model_.activeAddress();
  return shown && shown->marker == browser::AddressMarker::secure;
}

std::string BrowserModelTabs::addressText() const { return model_.addressText(); }

bool BrowserModelTabs::holds(std::uint64_t id) const { return model_.tab(id) != nullptr; }

void BrowserModelTabs::openAddress(const std::string& url, OpenIn where) {
  const auto parsed = browser::Url::parse(url);
  // Text that does not parse opens nothing, and the caller is not told.
  if (!parsed) return;
  model_.openAddress(*parsed, where == OpenIn::newTab ? browser::TabChoice::newTab : browser::TabChoice::current);
}

void BrowserModelTabs::selectTab(std::uint64_t id) { model_.selectTab(id); }

}  // namespace velmora::commandbar
