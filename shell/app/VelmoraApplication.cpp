#include "shell/app/VelmoraApplication.hpp"

#include <giomm/resource.h>
#include <glib.h>
#include <gtkmm/applicationwindow.h>

#include "shell/interface/CoreOperations.hpp"
#include "shell/kit/ShippedFonts.hpp"
#include "shell/pages/WebPageWidget.hpp"

namespace velmora {

namespace {
// Under test, every run is its own instance, so tests never hand their work to one another.
Gio::Application::Flags applicationFlags() {
  const char* testHost = g_getenv("VELMORA_TEST_HOST");
  const bool underTest = testHost != nullptr && *testHost != '\0';
  return underTest ? Gio::Application::Flags::HANDLES_OPEN | Gio::Application::Flags::NON_UNIQUE
                   : Gio::Application::Flags::HANDLES_OPEN;
}
}  // namespace

VelmoraApplication::VelmoraApplication() : Gtk::Application("org.velmora.Velmora", applicationFlags()) {}

Glib::RefPtr<VelmoraApplication> VelmoraApplication::create() {
  return Glib::make_refptr_for_instance<VelmoraApplication>(new VelmoraApplication());
}

void VelmoraApplication::on_startup() {
  // Before the first text is measured, so the type styles find the shipped typefaces.
  kit::registerShippedFonts(VELMORA_FONTS_DIR);
  Gtk::Application::on_startup();
  // The first call into the core runs the interface check before anything else.
  const std::string version = core::coreVersion();
  g_log_structured("Velmora", G_LOG_LEVEL_MESSAGE, "VELMORA_CATEGORY", "app", "MESSAGE", "app: core %s",
                   version.c_str());
  // Closing the last window keeps the application running.
  hold();
}

void VelmoraApplication::on_activate() { openWindow(); }

void VelmoraApplication::openWindow() {
  auto window = std::make_unique<Gtk::ApplicationWindow>();
  window->set_title("Velmora");
  window->set_default_size(1200, 800);
  auto* page = Gtk::make_managed<WebPageWidget>();
  page->signalFinishedLoading().connect([] {
    g_log_structured("Velmora", G_LOG_LEVEL_MESSAGE, "VELMORA_CATEGORY", "pages", "MESSAGE",
                     "pages: finished loading the welcome page");
  });
  window->set_child(*page);
  const auto bytes = Gio::Resource::lookup_data_global("/org/velmora/Velmora/pages/welcome.html");
  gsize size = 0;
  const auto* data = static_cast<const char*>(bytes->get_data(size));
  page->loadHtml(std::string_view(data, size), "velmora://welcome");
  add_window(*window);
  window->present();
  windows_.push_back(std::move(window));
}

}  // namespace velmora
