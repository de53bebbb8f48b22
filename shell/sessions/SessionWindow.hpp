#pragma once

#include <functional>
#include <vector>

#include "interface/types/SessionRecords.hpp"
#include "shell/browser/SessionChange.hpp"
#include "shell/sessions/StateScope.hpp"

namespace velmora::sessions {

// A browser window as the session keeper sees it. The window controller implements it over its
// browser model and its frame.
class SessionWindow {
 public:
  virtual ~SessionWindow() = default;

  // The window's record: its model's session record made from the frame to keep (the frame from
  // before full screen while the window is in full screen), with page states under `scope`.
  virtual velmora_interface::SessionWindowSave sessionRecord(StateScope scope) = 0;
  // Empties the model's set of tabs whose page state changed since the last write.
  virtual void forgetChangedTabs() = 0;
  // Replaces the model's change callback; an empty function stops the calls.
  virtual void setOnChange(std::function<void(browser::SessionChange)> callback) = 0;
};

// The open browser windows, front-most first.
using SessionWindows = std::function<std::vector<SessionWindow*>()>;

}  // namespace velmora::sessions
