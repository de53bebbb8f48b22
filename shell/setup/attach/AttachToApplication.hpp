#pragma once

#include <giomm/actionmap.h>

namespace velmora::run {
struct Run;
}

namespace velmora::setup {

// Wires the run's setup to the windows (shown over the front window, Nests shown, favourites
// pinned, the memory read at once after a budget) and adds the application's import commands
// "app.import-from-arc", "-chrome" and "-safari", enabled while no setup runs and Nests can be
// made. Once, when the application starts.
void attachToApplication(Gio::ActionMap& application, run::Run& run);

// Whether an import from another browser may start now: no setup runs and Nests can be made.
// Observable (read it inside a tracker to follow it).
bool importsMayStart(run::Run& run);

// The launch's last step: starts the first-run setup on a fresh profile, once ("setupShown").
void startSetupIfDue(run::Run& run);

}  // namespace velmora::setup
