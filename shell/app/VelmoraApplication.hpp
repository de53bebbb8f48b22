#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <vector>

namespace Gtk {
class ApplicationWindow;
}

namespace velmora {

// The application object: one instance per run, owning its windows.
class VelmoraApplication : public Gtk::Application {
 public:
  static Glib::RefPtr<VelmoraApplication> create();

 protected:
  VelmoraApplication();
  void on_startup() override;
  void on_activate() override;

 private:
  void openWindow();

  std::vector<std::unique_ptr<Gtk::ApplicationWindow>> windows_;
};

}  // namespace velmora
