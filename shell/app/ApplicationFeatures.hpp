#pragma once

#include <giomm/actionmap.h>

#include "shell/run/Run.hpp"

namespace velmora::app {

// Attaches every feature's application commands ("app.…") once for the run: each feature's own
// attach function adds its actions and follows their enablement itself.
void attachFeaturesToApplication(Gio::ActionMap& application, run::Run& run);

}  // namespace velmora::app
