/*
 * Keeps applications in a static map by id: the first call creates and registers one, and later
 * calls return the same object.
 */
#include "tests/support/SharedApplication.hpp"

#include <map>

namespace velmora::testsupport {

Glib::RefPtr<Gtk::Application> sharedApplication(const std::string& id) {
  static std::map<std::string, Glib::RefPtr<Gtk::Application>> made;
  auto& application = made[id];
  if (!application) {
    application = Gtk::Application::create(id, Gio::Application::Flags::NON_UNIQUE);
    application->register_application();
  }
  return application;
}

}  // namespace velmora::testsupport
