#pragma once

#include <string>

namespace velmora::settings {

// What the General pane reads of the application's default-browser state; each read registers the
// running tracker, so the pane follows the state while it is shown.
class DefaultBrowserState {
 public:
  virtual ~DefaultBrowserState() = default;
  // This program opens web links.
  virtual bool isDefault() const = 0;
  // A request to make it the default waits for the desktop.
  virtual bool isAsking() const = 0;
  // The sentence the row shows for the state.
  virtual std::string line() const = 0;
};

}  // namespace velmora::settings
