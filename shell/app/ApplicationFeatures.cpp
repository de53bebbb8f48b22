#include "shell/app/ApplicationFeatures.hpp"

#include "shell/memory/attach/AttachToApplication.hpp"

namespace velmora::app {

void attachFeaturesToApplication(Gio::ActionMap& application, run::Run& run) {
  memory::attachToApplication(application, run);
}

}  // namespace velmora::app
