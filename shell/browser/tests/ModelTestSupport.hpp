#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/tests/FakePages.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser::testing {

inline Url url(const std::string& text) { return *Url::parse(text); }

// The one separate login group the model tests use.
inline LoginGroup separateGroup() { return LoginGroup::separate(*Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF")); }

// The failure of a load of the address whose host was not found.
inline PageFailure failureAt(const std::string& address) {
  PageFailure failure;
  failure.page = ErrorPage::fromRecord(*velmora::core::errorPage("NSURLErrorDomain", -1003, address));
  failure.url = url(address);
  return failure;
}

using Strings = std::vector<std::string>;
using Ids = std::vector<TabId>;

// A model for Nest "A" hosted by a recording fake window, counting its `onChange` calls.
struct ModelFixture {
  std::shared_ptr<TabCounters> counters = std::make_shared<TabCounters>();
  std::shared_ptr<FakePages> pages = std::make_shared<FakePages>();
  BrowserModel model{counters, "A"};
  int changes = 0;
  // Of those, the changes a page made of itself (a title, an address within the document).
  int pageDetails = 0;

  ModelFixture() {
    model.setPages(pages);
    model.setPageFactory(pages);
    model.onChange = [this](SessionChange change) {
      ++changes;
      if (change == SessionChange::pageDetail) ++pageDetails;
    };
  }

  // A tab appended to a Nest's list without page.
  TabRef add(const std::string& nest) {
    auto tab = model.makeTab();
    model.appendTab(nest, tab);
    return tab;
  }
  // A tab with a page showing the address.
  TabRef addLoaded(const std::string& nest, const std::string& address) {
    auto tab = add(nest);
    model.load(url(address), tab);
    PageState page;
    page.url = url(address);
    page.hasCommittedPage = true;
    tab->page.set(page);
    return tab;
  }
  // A resting tab for the address with a kept state.
  TabRef addResting(const std::string& nest, const std::string& address) {
    auto tab = add(nest);
    PageState page;
    page.url = url(address);
    tab->page.set(page);
    tab->restState.set(RestState::resting);
    tab->restedPage = RestedPage{Bytes{7}, std::nullopt};
    return tab;
  }
  std::vector<TabId> ids(const std::vector<TabRef>& tabs) const {
    std::vector<TabId> out;
    for (const auto& t : tabs) out.push_back(t->id);
    return out;
  }
};

}  // namespace velmora::browser::testing
