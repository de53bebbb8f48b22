/*
 * Registers the "rest-offered" action, whose handler keeps a bare pointer, so the run's offers
 * must outlive it.
 */
#include "shell/memory/attach/AttachToApplication.hpp"

#include "shell/memory/RestOffers.hpp"
#include "shell/run/Run.hpp"

namespace velmora::memory {

void attachToApplication(Gio::ActionMap& application, run::Run& run) {
  application.add_action("rest-offered", [offers = run.offers.get()] { offers->restOffered(); });
}

}  // namespace velmora::memory
