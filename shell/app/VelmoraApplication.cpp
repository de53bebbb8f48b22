#include "shell/app/VelmoraApplication.hpp"

#include <glib.h>

#include "shell/app/BrowserApp.hpp"
#include "shell/base/LaunchStage.hpp"
#include "shell/base/Log.hpp"
#include "shell/kit/ShippedFonts.hpp"
#include "shell/platform/EndSignals.hpp"
#include "shell/platform/ProgramFolder.hpp"
#include "shell/platform/ProgramStart.hpp"
#include "shell/storage/ProfileLock.hpp"
#include "shell/updates/UpdatesRun.hpp"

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

VelmoraApplication::~VelmoraApplication() = default;

Glib::RefPtr<VelmoraApplication> VelmoraApplication::create() {
  return Glib::make_refptr_for_instance<VelmoraApplication>(new VelmoraApplication());
}

void VelmoraApplication::on_startup() {
  // Before the first text is measured, so the type styles find the shipped typefaces.
  // An installed program has its typefaces beside it; one run from the build uses the source's.
  std::filesystem::path fonts = VELMORA_FONTS_DIR;
  if (auto folder = platform::programFolder(); folder && std::filesystem::is_directory(*folder / "fonts"))
    fonts = *folder / "fonts";
  kit::registerShippedFonts(fonts);
  Gtk::Application::on_startup();
  base::logLaunchStage("GTK started");
  browser_ = std::make_unique<app::BrowserApp>(*this);
  endSignals_ = std::make_unique<platform::EndSignals>(
      [browser = browser_.get()](std::string_view signal) { browser->endWithoutQuestions(signal); });
  // The quit path decides when the run ends, not the count of open windows.
  hold();
  browser_->start();
}

void VelmoraApplication::startInstalledUpdate() {
  if (!browser_ || !browser_->run().updates) return;
  const std::optional<std::filesystem::path>& program = browser_->run().updates->programToStart();
  if (!program) return;
  platform::releaseBusName(get_id());
  // The new version holds the profile from its start on; the store is closed by now.
  browser_->run().profileLock.reset();
  if (auto started = platform::startProgram(*program); !started)
    log::updates.error("updates: the new version didn't start: {}", started.error());
  else
    log::updates.notice("updates: started the new version");
}

void VelmoraApplication::on_activate() { browser_->activated(); }

void VelmoraApplication::on_open(const type_vec_files& files, const Glib::ustring&) {
  std::vector<std::string> batch;
  for (const auto& file : files) batch.push_back(file->get_uri());
  browser_->course().openIncoming(batch);
}

}  // namespace velmora
