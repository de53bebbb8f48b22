#include "shell/memory/attach/AttachToApplication.hpp"

namespace velmora::memory {

void attachToApplication(Gio::ActionMap& application, run::Run& run) {
  application.add_action("rest-offered", [offers = run.offers.get()] { offers->restOffered(); });
}

}  // namespace velmora::memory
