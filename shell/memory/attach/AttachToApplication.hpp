#pragma once

#include <giomm/actionmap.h>

namespace velmora::run {
struct Run;
}

namespace velmora::memory {

// The application's memory commands ("app.…"), once for the run: resting the tab the rest offer
// names.
void attachToApplication(Gio::ActionMap& application, run::Run& run);

}  // namespace velmora::memory
