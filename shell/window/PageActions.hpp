#pragma once

#include <optional>
#include <string>

#include "shell/browser/AddressDisplay.hpp"
#include "shell/browser/PageState.hpp"

namespace velmora::window {

// What the page buttons and the address capsule read of the window's model and what they ask of it.
// Reads register with the running tracker, so the controls follow every change.
class PageActions {
 public:
  virtual ~PageActions() = default;

  // The active tab's page; the empty page without an active tab.
  virtual browser::PageState activePage() const = 0;
  // Also true on an error page that replaced a committed page.
  virtual bool canGoBack() const = 0;
  virtual bool canReload() const = 0;
  virtual std::string addressText() const = 0;
  virtual std::optional<browser::AddressDisplay> activeAddress() const = 0;

  virtual void goBack() = 0;
  virtual void goForward() = 0;
  virtual void reload() = 0;
  // Tells the active tab's page to stop loading; nothing without one.
  virtual void stopLoading() = 0;
};

}  // namespace velmora::window
