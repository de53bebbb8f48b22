#pragma once

#include <functional>

#include "shell/browser/BrowserModel.hpp"
#include "shell/window/PageActions.hpp"

namespace velmora::window {

// The page controls' view of a window's model: reads its active page and address, and drives the
// active tab's page.
class ModelPageActions final : public PageActions {
 public:
  explicit ModelPageActions(browser::BrowserModel& model) : model_(model) {}

  browser::PageState activePage() const override { return model_.activePage(); }
  bool canGoBack() const override;
  bool canReload() const override;
  std::string addressText() const override { return model_.addressText(); }
  std::optional<browser::AddressDisplay> activeAddress() const override { return model_.activeAddress(); }
  void goBack() override;
  void goForward() override;
  void reload() override;
  void stopLoading() override;

  // The window's own Back, when it sets one; else the model goes back and shows the page.
  std::function<void()> back;

 private:
  browser::BrowserModel& model_;
};

}  // namespace velmora::window
