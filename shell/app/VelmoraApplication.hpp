#pragma once

#include <gtkmm/application.h>

#include <memory>

namespace velmora::app {
class BrowserApp;
}
namespace velmora::platform {
class EndSignals;
}

namespace velmora {

// The application object: one instance per run. A second start hands its addresses to the running
// instance over the session bus and ends.
class VelmoraApplication : public Gtk::Application {
 public:
  static Glib::RefPtr<VelmoraApplication> create();
  ~VelmoraApplication() override;

  // After the run: starts the version the user chose to install now, once this program has given
  // up its name on the session bus. Does nothing when no update was installed that way.
  void startInstalledUpdate();

 protected:
  VelmoraApplication();
  void on_startup() override;
  void on_activate() override;
  void on_open(const type_vec_files& files, const Glib::ustring& hint) override;

 private:
  std::unique_ptr<app::BrowserApp> browser_;
  // A shutdown, a logout or a closed terminal ends the run through the quit, not on the spot.
  std::unique_ptr<platform::EndSignals> endSignals_;
};

}  // namespace velmora
