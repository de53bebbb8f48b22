#pragma once

#include <functional>

#include "shell/browser/BrowserModel.hpp"
#include "shell/sessions/SessionWindow.hpp"
#include "shell/sessions/WindowFrame.hpp"

namespace velmora::sessions {

// A browser window as the session keeper sees it, over the window's model and a source of the
// frame to keep. GTK 4 cannot place windows, so the frame carries a size and a state only: the
// window's own size, or while it is maximized or in full screen the size it had before
// (`keptWindowSize`), and whether it is maximized. The window controller holds one for as long as
// its model lives.
class ModelSessionWindow : public SessionWindow {
 public:
  using FrameSource = std::function<WindowFrame()>;

  ModelSessionWindow(browser::BrowserModel& model, FrameSource frame) : model_(model), frame_(std::move(frame)) {}

  velmora_interface::SessionWindowSave sessionRecord(StateScope scope) override;
  void forgetChangedTabs() override { model_.changedTabs.clear(); }
  void setOnChange(std::function<void(browser::SessionChange)> callback) override {
    model_.onChange = std::move(callback);
  }

  browser::BrowserModel& model() { return model_; }

 private:
  browser::BrowserModel& model_;
  FrameSource frame_;
};

}  // namespace velmora::sessions
