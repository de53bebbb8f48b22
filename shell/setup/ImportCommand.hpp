#pragma once

#include <functional>

#include "shell/setup/SetupModel.hpp"

namespace velmora::setup {

// An import command of the application ("Import from Arc…", "…Chrome…", "…Safari…"), only while
// no setup runs: it brings the browser window that will show the card forward at once, while the
// desktop still takes the raise as the user's own (after the read it may only flash the window,
// leaving the card behind another), then starts the import. Answers whether it started.
bool startImport(SetupModel& model, Browser browser, const std::function<void()>& bringWindowForward);

}  // namespace velmora::setup
