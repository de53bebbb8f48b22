#pragma once

#include <gtkmm/application.h>

#include <string>

namespace velmora::testsupport {

// The registered application of this id for the whole test program, made on first use, as the
// program has one: a registered application keeps its name on the session bus for as long as the
// process runs, so a second one of the same id, made by the next test, could not register.
Glib::RefPtr<Gtk::Application> sharedApplication(const std::string& id);

}  // namespace velmora::testsupport
