#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Task.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/PinnedTab.hpp"
#include "shell/sessions/ClosedTab.hpp"

namespace velmora::sidebar {

using browser::PinnedTab;

// What the pinned tabs need of a window's model: whether and how a tab becomes a pinned copy and
// back, bringing the copies in line with the application's list, and resting a page made in the
// wrong website data store.
class PinnedModel {
 public:
  virtual bool canPin(browser::TabId tab) const = 0;
  virtual bool hasTab(browser::TabId tab) const = 0;
  virtual std::optional<browser::Url> pageURL(browser::TabId tab) const = 0;
  // The page title, empty without one.
  virtual std::string pageTitle(browser::TabId tab) const = 0;
  virtual bool isPinnedCopy(browser::TabId tab) const = 0;
  virtual std::optional<std::string> pinnedKey(browser::TabId tab) const = 0;
  // None when refused; else whether the page must be made again in the shared login group.
  virtual std::optional<bool> pinTab(browser::TabId tab, const std::string& key, std::size_t index) = 0;
  // None when the tab is no pinned copy; else whether its page must be made again in its Nest's group.
  virtual std::optional<bool> unpinTab(browser::TabId tab, const std::optional<browser::DropPlace>& place) = 0;
  // Brings the window's pinned copies in line with the list.
  virtual void syncPinnedCopies(const std::vector<PinnedTab>& list) = 0;
  virtual browser::TabRef reopenPinnedCopy(const sessions::ClosedTab& closed, const std::string& key,
                                           const std::vector<PinnedTab>& list) = 0;
  virtual base::Task<bool> restTabInPlace(browser::TabId tab) = 0;

 protected:
  ~PinnedModel() = default;
};

// `BrowserModel` as `PinnedModel`.
class ModelPins final : public PinnedModel {
 public:
  explicit ModelPins(browser::BrowserModel& model) : model_(model) {}

  bool canPin(browser::TabId tab) const override { return model_.canPin(tab); }
  bool hasTab(browser::TabId tab) const override { return model_.tab(tab) != nullptr; }
  std::optional<browser::Url> pageURL(browser::TabId tab) const override { return model_.pageURL(tab); }
  std::string pageTitle(browser::TabId tab) const override;
  bool isPinnedCopy(browser::TabId tab) const override { return model_.isPinnedCopy(tab); }
  std::optional<std::string> pinnedKey(browser::TabId tab) const override;
  std::optional<bool> pinTab(browser::TabId tab, const std::string& key, std::size_t index) override;
  std::optional<bool> unpinTab(browser::TabId tab, const std::optional<browser::DropPlace>& place) override {
    return model_.unpinTab(tab, place);
  }
  void syncPinnedCopies(const std::vector<PinnedTab>& list) override { model_.syncPinnedCopies(list); }
  browser::TabRef reopenPinnedCopy(const sessions::ClosedTab& closed, const std::string& key,
                                   const std::vector<PinnedTab>& list) override;
  base::Task<bool> restTabInPlace(browser::TabId tab) override { return model_.restTabInPlace(tab); }

 private:
  browser::BrowserModel& model_;
};

// A browser window as the pinned tabs reach it.
class PinnedWindow {
 public:
  virtual PinnedModel& pinnedModel() = 0;
  // Brings the window's pinned copies in line with the list.
  virtual void syncPinned(const std::vector<PinnedTab>& list) = 0;

 protected:
  ~PinnedWindow() = default;
};

}  // namespace velmora::sidebar
