#pragma once

#include "shell/browser/BrowserModel.hpp"
#include "shell/commandbar/CommandBarTabs.hpp"

namespace velmora::commandbar {

// A window's browser model as the command bar reads and drives it.
class BrowserModelTabs : public CommandBarTabs {
 public:
  explicit BrowserModelTabs(browser::BrowserModel& model) : model_(model) {}

  std::vector<TabFacts> tabs() const override;
  std::optional<std::uint64_t> activeTabID() const override;
  bool activeAddressIsSecure() const override;
  std::string addressText() const override;
  bool holds(std::uint64_t id) const override;
  void openAddress(const std::string& url, OpenIn where) override;
  void selectTab(std::uint64_t id) override;

  browser::BrowserModel& model() { return model_; }

 private:
  browser::BrowserModel& model_;
};

// One tab as the command bar reads it; reading observes the tab's properties.
TabFacts factsOf(const browser::Tab& tab);

}  // namespace velmora::commandbar
